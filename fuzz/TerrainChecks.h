#pragma once
// The terrain worker's path from downloaded bytes to a tile mesh: the grid every tile gets, whatever
// the bytes, has one finite vertex per sample.
#include "engine/terrain/KaltoElevationProcessor.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

namespace vfuzz {

// The provider's grid size: 64 cells per side of the tile mesh, 65 samples.
inline constexpr int kTerrainSamples = 65;

inline void checkGrid(const KaltoElevationProcessor::GridWork& work) {
    const KaltoEllipsoid::Grid grid = KaltoElevationProcessor::buildGrid(work);
    FUZZ_CHECK(grid.vertices.size() == static_cast<std::size_t>(work.n) * static_cast<std::size_t>(work.n));
    FUZZ_CHECK(grid.uvs.size() == grid.vertices.size());
    for (const auto& v : grid.vertices)
        FUZZ_CHECK(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

// The Mont Blanc tile at the zoom of the finest sample-area terrain.
inline KaltoElevationProcessor::GridWork terrainWork(KaltoElevationProcessor::GridWork::Source source) {
    KaltoElevationProcessor::GridWork work;
    work.tile = GoogleTile(4252, 2919, 13);
    work.n = kTerrainSamples;
    work.source = source;
    return work;
}

} // namespace vfuzz
