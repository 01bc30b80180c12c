#pragma once
// A line chart on a RectTransform: named categories of (x, y) points, each drawn by the ImGui UI
// renderer as one line in the graphic's colour, all categories on the same scale inside the
// element's rectangle. Points are kept in the order added; the renderer spaces them by x.
// Main thread only.
#include "platform/ui/Graphic.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct ChartPoint {
    float x;
    float y;
};

class LineChart final : public ui::Graphic {
public:
    LineChart() : Graphic(Color{1, 1, 1, 1}) {}

    // Removes every point of the category (the category itself goes too).
    void clearCategory(std::string_view category);
    // Appends the points to the category, made when missing. Points with a coordinate that is not
    // finite are left out: they have no place on the chart.
    void addPoints(std::string_view category, std::span<const ChartPoint> points);
    // The category's points; empty when there is no such category.
    const std::vector<ChartPoint>& points(std::string_view category) const;

    struct Category {
        std::string name;
        std::vector<ChartPoint> points;
    };
    // In the order the categories were first filled.
    const std::vector<Category>& categories() const { return categories_; }

private:
    std::vector<Category> categories_;
};

} // namespace plat
