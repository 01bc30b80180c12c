#pragma once
// A slider: a value between a minimum and a maximum, set by pressing or dragging along the
// slider's area. The fill rectangle stretches from the start to the value and the handle sits at
// the value (both through their anchors, in their parents' rectangles).
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/ui/Selectable.h"

namespace plat {
class RectTransform;
}

namespace plat::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setRange(float mn, float mx);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);
    SliderDirection direction() const { return direction_; }
    void setDirection(SliderDirection d);

    float value() const { return value_; }
    // Clamped to the range (and rounded with whole numbers); tells the listeners when it changed.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    Event<float>& onValueChanged() { return onValueChanged_; }

    void setFillRect(RectTransform* rt);
    void setHandleRect(RectTransform* rt);
    RectTransform* fillRect() const { return fill_.get(); }
    RectTransform* handleRect() const { return handle_.get(); }

    void onPointerDown(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void setFromPointer(Vector2 screen);
    void updateVisuals();
    bool horizontal() const {
        return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
    }
    bool reversed() const {
        return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
    }

    float min_ = 0, max_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Handle<RectTransform> fill_, handle_;
    Event<float> onValueChanged_;
};

} // namespace plat::ui
