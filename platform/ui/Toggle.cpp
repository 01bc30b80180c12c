/*
 * Changes the state, then the graphic, then tells listeners, who therefore see both updated.
 */
#include "platform/ui/Toggle.h"

namespace plat::ui {

void Toggle::setIsOn(bool on) {
    // An unchanged value stops here, so a listener setting the same value again does not loop.
    if (isOn_ == on) return;
    isOn_ = on;
    updateGraphic();
    onValueChanged_.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    updateGraphic();
}

void Toggle::setGraphic(Graphic* g) {
    graphic_ = g;
    updateGraphic();
}

void Toggle::updateGraphic() {
    if (Graphic* g = graphic_.get()) g->setEnabled(isOn_);
}

void Toggle::onPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isInteractable()) return;
    setIsOn(!isOn_);
}

} // namespace plat::ui
