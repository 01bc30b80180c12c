#pragma once
// The terrain worker's path from downloaded bytes to a tile mesh: a grid built from decoded heights
// has one finite vertex per sample.
#include "engine/terrain/KaltoElevationProcessor.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

namespace vfuzz {

// The provider's grid size: 64 cells per side of the tile mesh, 65 samples.
inline constexpr int kTerrainSamples = 65;

// The Mont Blanc tile at the zoom of the finest sample-area terrain.
inline const GoogleTile kTerrainTile(4252, 2919, 13);

inline void checkGrid(const KaltoEllipsoid::Grid& grid) {
    const auto n = static_cast<std::size_t>(kTerrainSamples);
    FUZZ_CHECK(grid.vertices.size() == n * n);
    FUZZ_CHECK(grid.uvs.size() == grid.vertices.size());
    for (const auto& v : grid.vertices)
        FUZZ_CHECK(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

} // namespace vfuzz
