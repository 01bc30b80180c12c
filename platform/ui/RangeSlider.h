#pragma once
// A slider with two handles over a range of whole numbers: the lower value and the upper value,
// with minLimit <= valueMin <= valueMax <= maxLimit always. The fill rectangle spans the two
// values and each handle sits at its value (through their anchors, in their parents' rectangles),
// left to right. A press moves the nearer handle to the pointer and the drag that follows keeps
// moving it; a handle stops at the other one and never crosses it.
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/ui/Selectable.h"

namespace plat {
class RectTransform;
}

namespace plat::ui {

class RangeSlider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    int minLimit() const { return minLimit_; }
    int maxLimit() const { return maxLimit_; }
    // Swapped when given the wrong way round; the values are clamped into the new limits.
    void setLimits(int lo, int hi);

    int valueMin() const { return valueMin_; }
    int valueMax() const { return valueMax_; }
    // Both values at once (swapped when lo > hi), clamped to the limits; tells the listeners once
    // when either changed.
    void setValues(int lo, int hi);
    void setValuesWithoutNotify(int lo, int hi);
    // One value, clamped to the limits and to the other value.
    void setValueMin(int v);
    void setValueMax(int v);
    // (valueMin, valueMax) after a change.
    Event<int, int>& onValueChanged() { return onValueChanged_; }

    void setFillRect(RectTransform* rt);
    void setMinHandleRect(RectTransform* rt);
    void setMaxHandleRect(RectTransform* rt);
    RectTransform* fillRect() const { return fill_.get(); }
    RectTransform* minHandleRect() const { return minHandle_.get(); }
    RectTransform* maxHandleRect() const { return maxHandle_.get(); }

    void onPointerDown(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    enum class Grip { None, Min, Max };

    void apply(int lo, int hi, bool notify);
    // The value under a screen point, or none when the slider has no area there.
    bool valueAt(Vector2 screen, int& out) const;
    float normalized(int v) const;
    void updateVisuals();

    int minLimit_ = 0, maxLimit_ = 100;
    int valueMin_ = 0, valueMax_ = 100;
    Grip grip_ = Grip::None;
    Handle<RectTransform> fill_, minHandle_, maxHandle_;
    Event<int, int> onValueChanged_;
};

} // namespace plat::ui
