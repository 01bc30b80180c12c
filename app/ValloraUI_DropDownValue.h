#pragma once
// Form widgets: a drop-down that chooses one text value, and a text field with a floating label.
// Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat::ui {
class Image;
class InputField;
class Text;
} // namespace plat::ui

// The rows are built from the object template `valueTemplate` (a text and a button under it);
// choosing a row selects the first option of the same text and leaves the panel open.
class ValloraUI_DropDownValue : public plat::Component {
public:
    std::string valueTemplate;
    plat::Handle<plat::SceneObject> valuesPanel;
    plat::Handle<plat::ui::Text> selectedItemLabel;
    plat::Color selectedItemColor{0.16f, 0.36f, 0.72f, 1}, notSelectedItemColor{0.2f, 0.2f, 0.2f, 1};
    std::vector<std::string> initOptions;
    std::vector<std::string> options;
    std::int32_t selectedValue = 0;

    void setOptions(const std::vector<std::string>& list);
    const std::vector<std::string>& getOptions() const { return options; }
    std::int32_t getSelectedId() const { return selectedValue; }
    void open();
    void close();
    void selected(std::int32_t index);

protected:
    void start() override;
};

class ValloraUI_LabeledInputField : public plat::Component {
public:
    plat::Color enabledColor{0, 0, 1, 1};
    plat::Color disabledColor{0.5f, 0.5f, 0.5f, 1};
    plat::Handle<plat::ui::Image> underline;
    plat::Handle<plat::ui::Text> label, placeholder;
    plat::Handle<plat::ui::InputField> textInput;
    std::string placeholderText = "FieldName";
    bool useTranslation = true;

protected:
    void update() override;
};
