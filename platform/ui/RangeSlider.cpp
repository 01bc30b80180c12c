/*
 * Keeps two ordered whole numbers inside limits and shows them through the anchors of the fill and
 * the handles. The setters put their arguments in order and go through apply, which clamps,
 * stores, redraws and then notifies. Pointer input takes the reverse path: valueAt turns a screen
 * point into a value, onPointerDown picks the handle to move, and onDrag goes on moving that one.
 */
#include "platform/ui/RangeSlider.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

void RangeSlider::setLimits(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    minLimit_ = lo;
    maxLimit_ = hi;
    // Clamps the old values into the new limits: 20 and 80 under limits 50 to 60 become 50 and 60.
    // Listeners hear of it only if a value changed, not for the limits alone.
    apply(valueMin_, valueMax_, true);
}

void RangeSlider::apply(int lo, int hi, bool notify) {
    // Needs lo <= hi from the caller; clamping both to the same limits keeps that order.
    lo = std::clamp(lo, minLimit_, maxLimit_);
    hi = std::clamp(hi, minLimit_, maxLimit_);
    const bool changed = lo != valueMin_ || hi != valueMax_;
    valueMin_ = lo;
    valueMax_ = hi;
    updateVisuals();
    // Comes last, so a listener that reads the slider finds the new values and anchors in place.
    if (changed && notify) onValueChanged_.invoke(valueMin_, valueMax_);
}

void RangeSlider::setValues(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    apply(lo, hi, true);
}

void RangeSlider::setValuesWithoutNotify(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    apply(lo, hi, false);
}

void RangeSlider::setValueMin(int v) {
    apply(std::min(v, valueMax_), valueMax_, true);
}

void RangeSlider::setValueMax(int v) {
    apply(valueMin_, std::max(v, valueMin_), true);
}

float RangeSlider::normalized(int v) const {
    // Equal limits leave no span to divide by, so everything sits at the left end.
    if (maxLimit_ == minLimit_) return 0.f;
    // In double: the span of two ints may not fit an int.
    const double t = (static_cast<double>(v) - minLimit_) / (static_cast<double>(maxLimit_) - minLimit_);
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

void RangeSlider::setFillRect(RectTransform* rt) {
    fill_ = rt;
    updateVisuals();
}

void RangeSlider::setMinHandleRect(RectTransform* rt) {
    minHandle_ = rt;
    updateVisuals();
}

void RangeSlider::setMaxHandleRect(RectTransform* rt) {
    maxHandle_ = rt;
    updateVisuals();
}

void RangeSlider::updateVisuals() {
    const float a = normalized(valueMin_), b = normalized(valueMax_);
    if (RectTransform* f = fill_.get()) f->setAnchors({a, 0.f}, {b, 1.f});
    if (RectTransform* h = minHandle_.get()) h->setAnchors({a, 0.f}, {a, 1.f});
    if (RectTransform* h = maxHandle_.get()) h->setAnchors({b, 0.f}, {b, 1.f});
}

bool RangeSlider::valueAt(Vector2 screen, int& out) const {
    // The handle's anchors are fractions of its parent's rectangle, so the pointer is measured in
    // that same rectangle. The fill's parent, then the slider's own rectangle, stand in when there
    // is none.
    RectTransform* area = nullptr;
    if (RectTransform* h = minHandle_.get()) area = h->parentRectTransform();
    if (!area)
        if (RectTransform* f = fill_.get()) area = f->parentRectTransform();
    if (!area) area = getComponent<RectTransform>();
    if (!area) return false;
    auto local = area->screenPointToLocal(screen);
    if (!local) return false;
    const Rect r = area->rect();
    if (r.width <= 0.f) return false;
    // A press 50 units into a width of 200 gives 0.25, which is 25 with limits 0 to 100. Points
    // beyond the ends give the limits.
    const double t = std::clamp(static_cast<double>(((*local).x - r.min().x) / r.width), 0.0, 1.0);
    const double v = minLimit_ + t * (static_cast<double>(maxLimit_) - minLimit_);
    out = static_cast<int>(std::lround(v));
    return true;
}

void RangeSlider::onPointerDown(PointerEventData& e) {
    Selectable::onPointerDown(e);
    // Cleared first, so that after a press that is turned down, onDrag finds no handle to move.
    grip_ = Grip::None;
    if (e.button != PointerButton::Left || !isInteractable()) return;
    int v = 0;
    if (!valueAt(e.position, v)) return;
    // The nearer handle; when both sit on one value, the side of the press decides.
    const long long dMin = std::llabs(static_cast<long long>(v) - valueMin_);
    const long long dMax = std::llabs(static_cast<long long>(v) - valueMax_);
    // With both values at 40, a press at 30 takes the lower handle and one at 60 the upper. A
    // press midway between two different values takes the upper.
    if (dMin < dMax || (dMin == dMax && v < valueMin_))
        grip_ = Grip::Min;
    else
        grip_ = Grip::Max;
    if (grip_ == Grip::Min)
        setValueMin(v);
    else
        setValueMax(v);
}

void RangeSlider::onDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isInteractable() || grip_ == Grip::None) return;
    int v = 0;
    if (!valueAt(e.position, v)) return;
    if (grip_ == Grip::Min)
        setValueMin(v);
    else
        setValueMax(v);
}

} // namespace plat::ui
