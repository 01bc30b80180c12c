/*
 * Blends the four samples around a point by its position within their grid cell.
 */
#include "engine/terrain/BilinearInterpolationUtils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

float BilinearInterpolationUtils::interpolateHeight(std::span<const float> heightmap, float tileSize,
                                                    float posX, float posY) {
    const int n = static_cast<int>(std::sqrt(static_cast<double>(heightmap.size())));
    if (n < 2) return heightmap.empty() ? 0.f : heightmap[0];
    const float cell = tileSize / static_cast<float>(n - 1);
    // Stopping at n - 2 keeps the sample at ix + 1 inside the grid. With 25 samples and tileSize
    // 100, n is 5 and cell 25: posX 30 gives ix 1 and fx 0.2, while posX 100 gives ix 3 and fx 1.
    const int ix = std::clamp(static_cast<int>(posX / cell), 0, n - 2);
    const int iy = std::clamp(static_cast<int>(posY / cell), 0, n - 2);
    const float fx = 1.f - (cell * static_cast<float>(ix + 1) - posX) / cell;
    const float fy = 1.f - (cell * static_cast<float>(iy + 1) - posY) / cell;
    auto h = [&](int c, int r) { return heightmap[static_cast<std::size_t>(c + n * r)]; };
    return (1.f - fy) * ((1.f - fx) * h(ix, iy) + fx * h(ix + 1, iy)) +
           fy * ((1.f - fx) * h(ix, iy + 1) + fx * h(ix + 1, iy + 1));
}
