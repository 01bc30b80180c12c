/*
 * Turns the constraint into a column count, derives the rows from it, and places the layout
 * children row by row at offsets from the top-left corner.
 */
#include "platform/ui/GridLayoutGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

void GridLayoutGroup::setLayoutChildren() {
    auto* self = getComponent<RectTransform>();
    if (!self) return;
    auto children = layoutChildren();
    if (children.empty()) return;
    Rect r = self->rect();
    const int n = static_cast<int>(children.size());
    const Vector2 inner{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};
    int cols = 1;
    switch (constraint) {
    case Constraint::Flexible:
        // n cells have n - 1 gaps, so one spacing is added before dividing: inner width 320, cells
        // 100, spacing 10 give 330 / 110 = 3. The 0.001 keeps rounding from losing a column that
        // fits exactly.
        cols = cellSize.x + spacing.x > 0
                   ? static_cast<int>(std::floor((inner.x + spacing.x + 0.001f) / (cellSize.x + spacing.x)))
                   : n;
        break;
    case Constraint::FixedColumnCount:
        cols = constraintCount;
        break;
    case Constraint::FixedRowCount: {
        int rows = std::max(constraintCount, 1);
        cols = (n + rows - 1) / rows;
        break;
    }
    }
    // At least 1 for the divisions below, at most n so that empty columns do not shift the aligned
    // block.
    cols = std::clamp(cols, 1, n);
    const int rows = (n + cols - 1) / cols;
    const Vector2 block{static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x,
                        static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y};
    const Vector2 align = anchorFractions(childAlignment);
    // align.y counts from the bottom, offsets from the top.
    const Vector2 start{padding.left + (inner.x - block.x) * align.x,
                        padding.top + (inner.y - block.y) * (1.f - align.y)};
    for (int i = 0; i < n; ++i) {
        int col = i % cols, row = i / cols;
        Vector2 offset{start.x + static_cast<float>(col) * (cellSize.x + spacing.x),
                       start.y + static_cast<float>(row) * (cellSize.y + spacing.y)};
        children[static_cast<std::size_t>(i)]->placeFromTopLeft(offset, cellSize);
    }
}

} // namespace plat::ui
