/*
 * Keeps a value within its range and mirrors it in the anchors of the fill and handle. Pointer
 * input becomes a fraction of the area, then a value, and ends in the same set routine as calls
 * from code. Anchors are updated before listeners run.
 */
#include "platform/ui/Slider.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

// Clamps the current value again: 8 becomes 5 when the range turns into 0..5, and listeners are
// told.
void Slider::setRange(float mn, float mx) {
    min_ = mn;
    max_ = mx;
    set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    set(value_, true);
}

void Slider::setDirection(SliderDirection d) {
    direction_ = d;
    updateVisuals();
}

float Slider::clampValue(float v) const {
    // The limits may be given in descending order; std::clamp needs them ordered.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    v = clampValue(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, because a new range moves the fill and handle too.
    updateVisuals();
    if (changed && notify) onValueChanged_.invoke(v);
}

void Slider::setValue(float v) {
    set(v, true);
}
void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0.f;
    // Also works for a descending range: 7.5 between 10 and 0 gives 0.25.
    return clamp01((value_ - min_) / (max_ - min_));
}

void Slider::setNormalizedValue(float t) {
    setValue(min_ + (max_ - min_) * clamp01(t));
}

void Slider::setFillRect(RectTransform* rt) {
    fill_ = rt;
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* rt) {
    handle_ = rt;
    updateVisuals();
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    int axis = horizontal() ? 0 : 1;
    if (RectTransform* f = fill_.get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        if (reversed())
            mn[axis] = 1.f - t;
        else
            mx[axis] = t;
        f->setAnchors(mn, mx);
    }
    if (RectTransform* h = handle_.get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        // Equal anchors pin the handle to one point on the axis: 0.25 reversed sits at 0.75, where
        // the fill begins.
        mn[axis] = mx[axis] = reversed() ? 1.f - t : t;
        h->setAnchors(mn, mx);
    }
}

void Slider::setFromPointer(Vector2 screen) {
    RectTransform* area = nullptr;
    if (RectTransform* h = handle_.get()) area = h->parentRectTransform();
    if (!area)
        if (RectTransform* f = fill_.get()) area = f->parentRectTransform();
    if (!area) area = getComponent<RectTransform>();
    if (!area) return;
    auto local = area->screenPointToLocal(screen);
    if (!local) return;
    Rect r = area->rect();
    int axis = horizontal() ? 0 : 1;
    float size = axis == 0 ? r.width : r.height;
    if (size <= 0.f) return;
    // The local origin is the pivot, so the minimum edge is subtracted: in -100..100, a point at
    // 50 gives 0.75.
    float t = ((*local)[axis] - r.min()[axis]) / size;
    if (reversed()) t = 1.f - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(PointerEventData& e) {
    Selectable::onPointerDown(e);
    if (e.button != PointerButton::Left || !isInteractable()) return;
    setFromPointer(e.position);
}

void Slider::onDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isInteractable()) return;
    setFromPointer(e.position);
}

} // namespace plat::ui
