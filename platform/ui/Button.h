#pragma once
// A button: a left click while interactable runs the click listeners in the order they were added.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace plat::ui {

class Button final : public Selectable, public IPointerClickHandler {
public:
    Event<>& onClick() { return onClick_; }
    // Runs the listeners as a click would (when interactable).
    void press();

    void onPointerClick(PointerEventData& e) override;

private:
    Event<> onClick_;
};

} // namespace plat::ui
