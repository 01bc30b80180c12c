#pragma once
// Form widgets: a check box drawn with two pictures, and a button that unfolds a panel of action
// buttons (the panel folds when an action is chosen or when a press on the UI lands outside it; a
// press on the globe leaves it open). Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace plat::ui {
class Button;
class Toggle;
} // namespace plat::ui

class ValloraUI_CheckBox : public plat::Component {
public:
    plat::Handle<plat::ui::Toggle> checkBox;
    plat::Handle<plat::SceneObject> checkBoxOnUI, checkBoxOffUI;

protected:
    void update() override;
};

class ValloraUI_DropDownAction : public plat::Component {
public:
    plat::Handle<plat::SceneObject> actionButtonContainer;
    plat::Handle<plat::ui::Button> dropDownButton;
    std::vector<plat::Handle<plat::ui::Button>> actions;

    void displayActions();
    void hideActions();

protected:
    void awake() override;
    void update() override { hideWhenClickOutOfArea(); }

private:
    void hideWhenClickOutOfArea();
};
