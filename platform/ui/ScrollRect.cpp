/*
 * Scrolls by rewriting the content's anchored position. Content and viewport are first measured as
 * boxes in one shared space; the position, clamping and event code all work from those boxes. Drag
 * and wheel input go through moveContentTo, which clamps, while the normalised setters compute
 * their target directly. Listeners hear of a move after the content has been placed.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace plat::ui {

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return getComponent<RectTransform>();
}

// Both boxes are expressed in the content's parent space, where differences can be added directly
// to the anchored position. Returns false, leaving the outputs untouched, when there is no content
// or viewport rectangle.
bool ScrollRect::bounds(Rect& content, Rect& view) const {
    RectTransform* c = content_.get();
    RectTransform* v = viewport();
    if (!c || !v) return false;
    RectTransform* space = c->parentRectTransform();
    auto toSpace = [space](const Vector3& w) { return space ? space->inverseTransformPoint(w) : w; };
    auto box = [&](RectTransform* rt) {
        // Inverted start values let the first corner set both limits; taking all four corners
        // gives an enclosing box even for a rotated rectangle.
        Vector2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
        for (const Vector3& w : rt->worldCorners()) {
            Vector3 p = toSpace(w);
            mn = glm::min(mn, Vector2{p.x, p.y});
            mx = glm::max(mx, Vector2{p.x, p.y});
        }
        return Rect::fromMinMax(mn, mx);
    };
    content = box(c);
    view = box(v);
    return true;
}

float ScrollRect::normalized(int axis) const {
    Rect c, v;
    if (!bounds(c, v)) return 0.f;
    float hidden = c.size()[axis] - v.size()[axis];
    // Nothing is hidden, so there is no range to divide by: the result is 1 if the content starts
    // before the viewport, else 0.
    if (hidden <= 0.f) return v.min()[axis] > c.min()[axis] ? 1.f : 0.f;
    // With a viewport of 0..100 and content of -50..250, 200 units are hidden and the result is 50
    // / 200 = 0.25.
    return (v.min()[axis] - c.min()[axis]) / hidden;
}

void ScrollRect::setNormalized(int axis, float value) {
    Rect c, v;
    if (!bounds(c, v)) return;
    float hidden = c.size()[axis] - v.size()[axis];
    float wantedMin = v.min()[axis] - value * hidden;
    float delta = wantedMin - c.min()[axis];
    // Differences this small count as already in place, so they cause neither a write nor an
    // event.
    if (std::fabs(delta) <= 0.001f) return;
    RectTransform* content = content_.get();
    Vector2 p = content->anchoredPosition();
    p[axis] += delta;
    content->setAnchoredPosition(p);
    onValueChanged_.invoke(normalizedPosition());
}

// Each axis that moves raises its own event, so the first one may still carry the old vertical
// position.
void ScrollRect::setNormalizedPosition(Vector2 p) {
    setNormalized(0, p.x);
    setNormalized(1, p.y);
}

void ScrollRect::moveContentTo(Vector2 anchored) {
    RectTransform* content = content_.get();
    Rect c, v;
    if (!content || !bounds(c, v)) return;
    Vector2 current = content->anchoredPosition();
    Vector2 target = current;
    const bool enabled[2] = {horizontal_, vertical_};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis] || c.size()[axis] <= v.size()[axis]) continue;
        float delta = anchored[axis] - current[axis];
        float newMin = c.min()[axis] + delta, newMax = c.max()[axis] + delta;
        // For a viewport of 0..100 and content of -200..100, a delta of 250 would put the lower
        // edge at 50; it is cut to 200, which lands on 0.
        if (newMin > v.min()[axis])
            delta -= newMin - v.min()[axis];
        else if (newMax < v.max()[axis])
            delta += v.max()[axis] - newMax;
        target[axis] = current[axis] + delta;
    }
    if (target == current) return;
    content->setAnchoredPosition(target);
    onValueChanged_.invoke(normalizedPosition());
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
    RectTransform* v = viewport();
    auto local = v ? v->screenPointToLocal(e.position) : std::nullopt;
    if (!local) return;
    // The start pair stays fixed for the whole drag. Each move is the total offset from it, so
    // clamped steps do not accumulate error.
    pointerStart_ = *local;
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
    RectTransform* v = viewport();
    auto local = v ? v->screenPointToLocal(e.position) : std::nullopt;
    if (!local) return;
    moveContentTo(contentStart_ + (*local - pointerStart_));
}

void ScrollRect::onEndDrag(PointerEventData& e) {
    // Not conditional on being enabled, so a drag can end after the component is switched off.
    if (e.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::onScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content_) return;
    Vector2 delta = e.scrollDelta;
    delta.y = -delta.y; // wheel up shows what lies above: the content moves down
    if (vertical_ && !horizontal_) {
        // With a single enabled axis, the stronger wheel direction drives it, so a sideways wheel
        // also scrolls a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    moveContentTo(content_->anchoredPosition() + delta * scrollSensitivity_);
}

} // namespace plat::ui
