/*
 * Places the children of a layout group in one row or column. layoutChildren picks the children to
 * place, childSizes turns each one's LayoutElement into a base size and a flexible share per axis,
 * and setLayoutChildren adds these up, hands out the space left over and writes the result through
 * placeFromTopLeft. Main is the stacking axis and cross the other one, so the same code serves
 * both directions.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
    std::vector<RectTransform*> out;
    SceneObject& o = sceneObject();
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        SceneObject* c = o.child(i);
        if (!c->activeInHierarchy() || c->destroyPending()) continue;
        auto* rt = c->getComponent<RectTransform>();
        if (!rt) continue;
        // Only an active, enabled LayoutElement can take its child out of the layout; childSizes
        // disregards a disabled one in the same way.
        if (auto* le = c->getComponent<LayoutElement>(); le && le->isActiveAndEnabled() && le->ignoreLayout)
            continue;
        out.push_back(rt);
    }
    return out;
}

namespace {

struct AxisSizes {
    float size;     // the size the child gets before free space is shared
    float flexible; // its share of free space
};

AxisSizes childSizes(RectTransform& rt, int axis, bool control, bool forceExpand) {
    // An uncontrolled axis keeps the child's current size and gets no flexible share, so
    // forceExpand has no effect there.
    if (!control) return {rt.rect().size()[axis], 0.f};
    auto* le = rt.getComponent<LayoutElement>();
    float minS = 0, pref = 0, flex = 0;
    if (le && le->isActiveAndEnabled()) {
        minS = axis == 0 ? le->minWidth : le->minHeight;
        pref = axis == 0 ? le->preferredWidth : le->preferredHeight;
        flex = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
    }
    // Unset sizes are negative and become 0 here. The minimum wins over a smaller preferred size:
    // 80 and 50 give 80.
    minS = std::max(minS, 0.f);
    pref = std::max(std::max(pref, 0.f), minS);
    flex = std::max(flex, 0.f);
    if (forceExpand) flex = std::max(flex, 1.f);
    return {pref, flex};
}

} // namespace

void HorizontalOrVerticalLayoutGroup::setLayoutChildren() {
    auto* self = getComponent<RectTransform>();
    if (!self) return;
    auto children = layoutChildren();
    if (children.empty()) return;
    Rect r = self->rect();
    const int main = vertical_ ? 1 : 0;
    const int cross = 1 - main;
    const Vector2 inner{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    const Vector2 align = anchorFractions(childAlignment);
    // Offsets from the top-left: along x they grow with the horizontal fraction, along y (downwards)
    // with 1 - the vertical fraction.
    const float alignMain = main == 0 ? align.x : 1.f - align.y;
    const float alignCross = cross == 0 ? align.x : 1.f - align.y;

    std::vector<Vector2> sizes(children.size());
    float used = 0, flexSum = 0;
    std::vector<float> flex(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        AxisSizes m = childSizes(*children[i], main, control[main], expand[main]);
        sizes[i][main] = m.size;
        flex[i] = m.flexible;
        used += m.size;
        flexSum += m.flexible;
        AxisSizes c = childSizes(*children[i], cross, control[cross], expand[cross]);
        // On a controlled cross axis a flexible child fills the inner size and any other is capped
        // to it.
        sizes[i][cross] =
            control[cross] ? (c.flexible > 0 ? inner[cross] : std::min(c.size, inner[cross])) : c.size;
    }
    // The early return on an empty list keeps size() - 1 from wrapping around.
    used += spacing * static_cast<float>(children.size() - 1);
    float free = inner[main] - used;
    float start = 0;
    // With 190 free and flexible shares of 1 and 3, the children grow by 47.5 and 142.5. When no
    // child is flexible, the free space shifts the whole block instead. Children that don't fit
    // start at the padding and run past the far end.
    if (free > 0 && flexSum > 0) {
        for (std::size_t i = 0; i < children.size(); ++i)
            sizes[i][main] += free * flex[i] / flexSum;
    } else if (free > 0) {
        start = free * alignMain;
    }
    const float padMain = main == 0 ? padding.left : padding.top;
    const float padCross = cross == 0 ? padding.left : padding.top;
    float pos = padMain + start;
    for (std::size_t i = 0; i < children.size(); ++i) {
        Vector2 offset;
        offset[main] = pos;
        offset[cross] = padCross + (inner[cross] - sizes[i][cross]) * alignCross;
        children[i]->placeFromTopLeft(offset, sizes[i]);
        pos += sizes[i][main] + spacing;
    }
}

} // namespace plat::ui
