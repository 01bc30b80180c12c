#pragma once
// Reports touches on a scroll view: pointer down and up raise OnTouchDown and OnTouchUp, whose
// subscribers run in subscription order. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerEventData.h"

class VL_ScrollRectTouchHandler : public plat::Component,
                                  public plat::IPointerDownHandler,
                                  public plat::IPointerUpHandler {
public:
    using TouchAction = plat::Event<>;

    TouchAction OnTouchDown;
    TouchAction OnTouchUp;

    void onPointerDown(plat::PointerEventData&) override {
        if (OnTouchDown.hasListeners()) OnTouchDown.invoke();
    }
    void onPointerUp(plat::PointerEventData&) override {
        if (OnTouchUp.hasListeners()) OnTouchUp.invoke();
    }
};
