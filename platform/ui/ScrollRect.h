#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging and by the mouse wheel,
// on the enabled axes, kept so that content larger than the viewport always covers it (an axis on
// which the content is not larger does not move). The normalised position is 0 when the content's
// left (bottom) edge meets the viewport's left (bottom) edge and 1 when its right (top) edge meets
// the viewport's right (top) edge. The content is expected to be a child of the viewport.
//
// The drag and scroll handlers are public so that other components can pass events on to them.
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Rect.h"

namespace plat {
class RectTransform;
}

namespace plat::ui {

class ScrollRect final : public Component,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    RectTransform* content() const { return content_.get(); }
    void setContent(RectTransform* rt) { content_ = rt; }
    // The viewport; its own rectangle when none is set.
    RectTransform* viewport() const;
    void setViewport(RectTransform* rt) { viewport_ = rt; }
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void setVertical(bool on) { vertical_ = on; }
    // Canvas units moved per wheel step.
    float scrollSensitivity() const { return scrollSensitivity_; }
    void setScrollSensitivity(float s) { scrollSensitivity_ = s; }

    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void setNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalized(0); }
    void setHorizontalNormalizedPosition(float v) { setNormalized(0, v); }
    float verticalNormalizedPosition() const { return normalized(1); }
    void setVerticalNormalizedPosition(float v) { setNormalized(1, v); }
    Event<Vector2>& onValueChanged() { return onValueChanged_; }
    bool isDragging() const { return dragging_; }

    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void onScroll(PointerEventData& e) override;

private:
    // Content and viewport bounds in the content's parent space.
    bool bounds(Rect& content, Rect& view) const;
    float normalized(int axis) const;
    void setNormalized(int axis, float v);
    // Moves the content to `anchored`, clamped on each axis as described above.
    void moveContentTo(Vector2 anchored);

    Handle<RectTransform> content_, viewport_;
    bool horizontal_ = true, vertical_ = true;
    float scrollSensitivity_ = 20.f;
    bool dragging_ = false;
    Vector2 pointerStart_{0, 0};
    Vector2 contentStart_{0, 0};
    Event<Vector2> onValueChanged_;
};

} // namespace plat::ui
