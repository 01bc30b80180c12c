#pragma once
// One tag chip: the tag's name on a background whose colour says whether the tag is chosen. Shared
// by the POI panel (which tags are drawn) and the user-point editor (which tags a point carries).
// The chip object is named by its tag. Main thread only.
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

#include <string>

namespace plat::ui {
class Image;
class Text;
} // namespace plat::ui

class VL_TagCtrl : public plat::Component {
public:
    // Set by the chip template.
    std::string tagName;
    bool isEnabled = false;
    plat::Color enabledColor{0.2f, 0.5f, 0.9f, 1};
    plat::Color disabledColor{0.6f, 0.6f, 0.6f, 1};
    plat::ui::Text* label = nullptr;
    plat::ui::Image* image = nullptr;

    void setName(const std::string& name);
    void setColors();
    void toggleTag();
    void setEnabled(bool enabled);

protected:
    void awake() override;
};

namespace plat {
class SceneObject;
}
// The chip of a child object, or null for a child that holds none or is being destroyed.
VL_TagCtrl* tagChipOf(plat::SceneObject* child);
