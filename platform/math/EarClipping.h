#pragma once
// Triangulation of one simple polygon (no holes) by ear clipping. The points are taken in order as
// the outline; repeated consecutive points and a last point repeating the first are skipped. The
// triangles come back as indices into the given points, three per triangle, wound like the
// outline. Outlines that are not simple (self-crossing, rings appended to each other) still give
// triangles when a pass finds no proper ear; the work is capped, so any input ends in bounded time:
// past the cap, or with fewer than three distinct points or no area, the result is an error. Any
// thread.
#include "platform/core/Result.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

struct EarClipOptions {
    // Corners visited by the ear tests in all (a simple 2,000-point outline needs a few million).
    std::size_t maxTests = 20'000'000;
};

Result<std::vector<std::uint32_t>> earClip(const std::vector<glm::dvec2>& points,
                                           EarClipOptions options = {});

} // namespace plat
