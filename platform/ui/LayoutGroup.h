#pragma once
// Layout groups place the active children of their element (those with a RectTransform and not
// marked ignoreLayout) during the layout pass. Children get top-left anchors.
//
// Horizontal and vertical groups stack the children along their axis with `spacing` between them,
// inside the padding. On an axis where the group controls the child size, a child gets its
// preferred size (from a LayoutElement, else 0) and shares the free space by its flexible size
// (forced to at least 1 with childForceExpand); elsewhere a child keeps its own size. Children are
// placed in the free space by childAlignment.
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"
#include "platform/ui/LayoutController.h"
#include "platform/ui/Text.h"

#include <vector>

namespace plat {
class RectTransform;
}

namespace plat::ui {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component, public LayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

protected:
    std::vector<RectTransform*> layoutChildren() const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void setLayoutChildren() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

} // namespace plat::ui
