/*
 * Derives one side of the element from the other, or both from the parent, and writes the result
 * to the RectTransform; setters apply it at once through the same method that the layout pass
 * calls.
 */
#include "platform/ui/AspectRatioFitter.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace plat::ui {

void AspectRatioFitter::setAspectMode(AspectMode m) {
    mode_ = m;
    setLayoutSelf();
}

void AspectRatioFitter::setAspectRatio(float r) {
    // Written as !(r > 0) so that NaN is refused too; ratio_ is a divisor below and must stay
    // above zero.
    if (!(r > 0.f) || !std::isfinite(r)) return;
    ratio_ = r;
    setLayoutSelf();
}

void AspectRatioFitter::setLayoutSelf() {
    auto* rt = getComponent<RectTransform>();
    if (!rt || !isActiveAndEnabled()) return;
    Rect r = rt->rect();
    switch (mode_) {
    case AspectMode::None:
        return;
    case AspectMode::WidthControlsHeight:
        rt->setSize({r.width, r.width / ratio_});
        return;
    case AspectMode::HeightControlsWidth:
        rt->setSize({r.height * ratio_, r.height});
        return;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
        RectTransform* parent = rt->parentRectTransform();
        if (!parent) return;
        Vector2 p = parent->rect().size();
        if (p.x <= 0.f || p.y <= 0.f) return;
        // Fitting takes the parent's width when the parent is narrower than the ratio, enveloping
        // when it is wider. For a 200 x 100 parent and ratio 1, fitting gives 100 x 100 and
        // enveloping 200 x 200.
        bool widthLimited = (p.x / p.y > ratio_) == (mode_ == AspectMode::EnvelopeParent);
        Vector2 size = widthLimited ? Vector2{p.x, p.x / ratio_} : Vector2{p.y * ratio_, p.y};
        rt->setAnchors({0, 0}, {1, 1});
        rt->setAnchoredPosition({0, 0});
        // With the anchors stretched over the parent the delta is relative to its size: (-100, 0)
        // and (0, 100) in that example.
        rt->setSizeDelta(size - p);
        return;
    }
    }
}

} // namespace plat::ui
