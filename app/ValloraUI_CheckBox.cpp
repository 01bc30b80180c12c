/*
 * Mirrors a toggle onto two pictures and folds or unfolds a panel of action buttons. Both widgets
 * poll in update: the check box compares its pictures with the toggle, and the drop-down looks for
 * a press. The button list gathered in awake has two uses, to fold the panel after a click and to
 * recognise presses that must not fold it.
 */
#include "app/ValloraUI_CheckBox.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Toggle.h"

#include <functional>

namespace {

void setActive(const plat::Handle<plat::SceneObject>& obj, bool on) {
    // Acts only on a difference, because the check box calls this for both pictures on every
    // frame.
    if (plat::SceneObject* o = obj.get(); o && o->activeSelf() != on) o->setActive(on);
}

// Every component of type T at or below `obj`, inactive ones too.
template <typename T>
void collect(plat::SceneObject& obj, std::vector<plat::Handle<T>>& out) {
    if (T* t = obj.getComponent<T>()) out.emplace_back(t);
    for (std::size_t i = 0; i < obj.childCount(); ++i)
        collect(*obj.child(i), out);
}

} // namespace

void ValloraUI_CheckBox::update() {
    const plat::ui::Toggle* t = checkBox.get();
    if (!t) return;
    setActive(checkBoxOnUI, t->isOn());
    setActive(checkBoxOffUI, !t->isOn());
}

void ValloraUI_DropDownAction::awake() {
    // Whatever the list held before is dropped, so it matches the buttons found under the panel.
    actions.clear();
    if (plat::SceneObject* panel = actionButtonContainer.get()) collect(*panel, actions);
    plat::Handle<ValloraUI_DropDownAction> self(this);
    for (auto& a : actions)
        a->onClick().addListener([self] {
            if (ValloraUI_DropDownAction* d = self.get()) d->hideActions();
        });
}

void ValloraUI_DropDownAction::displayActions() {
    setActive(actionButtonContainer, true);
}

void ValloraUI_DropDownAction::hideActions() {
    setActive(actionButtonContainer, false);
}

void ValloraUI_DropDownAction::hideWhenClickOutOfArea() {
    plat::Input& in = world().input();
    // A touch takes precedence over the mouse, and only the first touch is looked at.
    const bool touching = in.touchCount() > 0;
    if (!touching && !in.mouseButton(0)) return;
    const plat::Vector2 at = touching ? in.touch(0).position : in.mousePosition();
    plat::EventSystem& events = plat::EventSystem::current(world());
    // Over the globe or outside any UI: the panel stays as it is.
    if (!events.isPointerOverUI(at)) return;
    const plat::ui::Button* opener = dropDownButton.get();
    // All hits under the press are searched, not just the first. One on the opener or an action
    // leaves the panel alone, so that button's own click decides what happens.
    for (const plat::RaycastResult& hit : events.raycastAll(at)) {
        const plat::SceneObject* o = hit.object.get();
        if (!o) continue;
        if (opener && o == &opener->sceneObject()) return;
        for (const auto& a : actions)
            if (a && o == &a->sceneObject()) return;
    }
    hideActions();
}
