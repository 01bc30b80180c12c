#pragma once
// A scroll view nested in another: drags and wheel scrolls that start on it move the outer scroll
// view, and its touches are reported through the touch handler. Main thread only.
#include "app/VL_ScrollRectTouchHandler.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/ScrollRect.h"

class FixScrollRect : public plat::Component,
                      public plat::IBeginDragHandler,
                      public plat::IDragHandler,
                      public plat::IEndDragHandler,
                      public plat::IScrollHandler,
                      public plat::IPointerDownHandler,
                      public plat::IPointerUpHandler {
public:
    plat::Handle<plat::ui::ScrollRect> MainScroll;
    plat::Handle<VL_ScrollRectTouchHandler> touchhandler;

    void onBeginDrag(plat::PointerEventData& e) override {
        if (auto* s = MainScroll.get()) s->onBeginDrag(e);
    }
    void onDrag(plat::PointerEventData& e) override {
        if (auto* s = MainScroll.get()) s->onDrag(e);
    }
    void onEndDrag(plat::PointerEventData& e) override {
        if (auto* s = MainScroll.get()) s->onEndDrag(e);
    }
    void onScroll(plat::PointerEventData& e) override {
        if (auto* s = MainScroll.get()) s->onScroll(e);
    }
    void onPointerDown(plat::PointerEventData& e) override {
        if (auto* t = touchhandler.get()) t->onPointerDown(e);
    }
    void onPointerUp(plat::PointerEventData& e) override {
        if (auto* t = touchhandler.get()) t->onPointerUp(e);
    }
};
