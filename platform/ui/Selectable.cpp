/*
 * Latches a left press only while interactable; a left release clears it even after disabling.
 */
#include "platform/ui/Selectable.h"

namespace plat::ui {

void Selectable::onPointerDown(PointerEventData& e) {
    if (e.button == PointerButton::Left && isInteractable()) pressed_ = true;
}

void Selectable::onPointerUp(PointerEventData& e) {
    if (e.button == PointerButton::Left) pressed_ = false;
}

} // namespace plat::ui
