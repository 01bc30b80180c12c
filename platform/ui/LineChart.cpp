/*
 * Stores chart points by category name, found by linear search: addPoints makes a missing
 * category, clearCategory drops it and points() reads it.
 */
#include "platform/ui/LineChart.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {
// Lets points() return a reference for an unknown name too.
const std::vector<ChartPoint> kNoPoints;
}

void LineChart::clearCategory(std::string_view category) {
    std::erase_if(categories_, [&](const Category& c) { return c.name == category; });
}

void LineChart::addPoints(std::string_view category, std::span<const ChartPoint> points) {
    auto it = std::find_if(categories_.begin(), categories_.end(),
                           [&](const Category& c) { return c.name == category; });
    if (it == categories_.end()) {
        // Growing categories_ can move its entries, so a reference from points() must not be kept
        // across this call.
        categories_.push_back(Category{std::string(category), {}});
        it = std::prev(categories_.end());
    }
    it->points.reserve(it->points.size() + points.size());
    for (const ChartPoint& p : points)
        if (std::isfinite(p.x) && std::isfinite(p.y)) it->points.push_back(p);
}

const std::vector<ChartPoint>& LineChart::points(std::string_view category) const {
    for (const Category& c : categories_)
        if (c.name == category) return c.points;
    return kNoPoints;
}

} // namespace plat
