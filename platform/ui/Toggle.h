#pragma once
// A check box: a click flips `isOn`; its graphic (the check mark) is shown exactly while it is on.
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace plat::ui {

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    // Tells the value-changed listeners when the value changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    Event<bool>& onValueChanged() { return onValueChanged_; }

    Graphic* graphic() const { return graphic_.get(); }
    void setGraphic(Graphic* g);

    void onPointerClick(PointerEventData& e) override;

private:
    void updateGraphic();

    bool isOn_ = false;
    Handle<Graphic> graphic_;
    Event<bool> onValueChanged_;
};

} // namespace plat::ui
