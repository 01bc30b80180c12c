#pragma once
// A drop-down that chooses one text option. The caption text shows the chosen option; a click
// opens the list in a canvas of its own in front of the dropdown's canvas, right below the
// dropdown (above it when there is no room below). A click on a row chooses it and closes the
// list; a click anywhere else closes it too.
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/ui/Selectable.h"

#include <string>
#include <vector>

namespace plat {
class Canvas;
class SceneObject;
} // namespace plat

namespace plat::ui {

class Text;

class Dropdown final : public Selectable, public IPointerClickHandler {
public:
    const std::vector<std::string>& options() const { return options_; }
    // Replaces the options; the value is kept when still in range, else it becomes 0.
    void setOptions(std::vector<std::string> options);
    void addOptions(const std::vector<std::string>& options);
    void clearOptions();

    int value() const { return value_; }
    // Clamped to the options; tells the listeners when it changed.
    void setValue(int v);
    void setValueWithoutNotify(int v);
    Event<int>& onValueChanged() { return onValueChanged_; }

    Text* captionText() const { return caption_.get(); }
    void setCaptionText(Text* t);
    // Height of a list row, in canvas units.
    float itemHeight() const { return itemHeight_; }
    void setItemHeight(float h) { itemHeight_ = h > 1.f ? h : 1.f; }
    Color itemColor() const { return itemColor_; }
    void setItemColor(Color c) { itemColor_ = c; }

    void show();
    void hide();
    bool isExpanded() const { return static_cast<bool>(list_); }
    // The open list's canvas object, or null.
    SceneObject* listObject() const { return list_.get(); }

    void onPointerClick(PointerEventData& e) override;

protected:
    void onDisable() override { dropList(); }
    void onDestroy() override { dropList(); }

private:
    void set(int v, bool notify);
    // Closes the list from a lifecycle callback, where destroying other objects at once is unsafe.
    void dropList();
    void refreshShownValue();

    std::vector<std::string> options_;
    int value_ = 0;
    Handle<Text> caption_;
    float itemHeight_ = 28.f;
    Color itemColor_{1, 1, 1, 1};
    Handle<SceneObject> list_;
    Event<int> onValueChanged_;
};

} // namespace plat::ui
