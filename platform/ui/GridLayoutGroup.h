#pragma once
// Places the children in a grid of equal cells, filled row by row from the top-left corner. The
// number of columns comes from the constraint: as many as fit (Flexible), a fixed count of
// columns, or as many as a fixed count of rows needs. The grid block is placed in the free space
// by childAlignment.
#include "platform/ui/LayoutGroup.h"

namespace plat::ui {

class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void setLayoutChildren() override;
};

} // namespace plat::ui
