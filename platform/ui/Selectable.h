#pragma once
// Base of the interactive widgets (button, toggle, slider, input field, drop-down). It takes the
// pointer press, so a press on a widget is never claimed by a container above it, and it can be
// made non-interactable, which makes it ignore pointers while its graphics still block them.
#include "platform/core/Component.h"
#include "platform/ui/PointerEventData.h"

namespace plat::ui {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool isInteractable() const { return interactable_ && isActiveAndEnabled(); }
    // Held down by a pointer.
    bool isPressed() const { return pressed_; }

    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

} // namespace plat::ui
