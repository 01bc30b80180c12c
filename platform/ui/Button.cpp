#include "platform/ui/Button.h"

namespace plat::ui {

void Button::press() {
    if (!isInteractable()) return;
    // Listeners may destroy this button: nothing of it is touched after they ran.
    onClick_.invoke();
}

void Button::onPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    press();
}

} // namespace plat::ui
