#pragma once
// Small terrain tiles for tests and benchmarks of the engine: grid meshes with a height function,
// and live tile objects that the terrain ray cast scans.
#include "platform/core/SceneObject.h"
#include "platform/math/MathTypes.h"
#include "platform/render/Mesh.h"

#include <functional>
#include <memory>
#include <string>

namespace vtest::engine {

using HeightFn = std::function<float(float x, float z)>;

// A grid of cells x cells over size x size metres in the tile's own space: x east from the west
// edge, z north from the south edge, y = height(x, z). The vertex of row i (from the south) and
// column j (from the west) has index i + j * (cells + 1). Triangles are listed by rows, from the
// south, or from the north with northFirst. Bounds are computed.
std::shared_ptr<plat::Mesh> gridMesh(int cells, float size, const HeightFn& height, bool northFirst = false);

inline float flat(float, float) {
    return 0.f;
}

// A live tile at engine position `pos` (its south-west corner) drawing `mesh`: it carries the tile
// info, the elevation display (loaded or not) and a mesh renderer, and has joined the tile list.
plat::SceneObject* addTile(const std::string& name, std::shared_ptr<plat::Mesh> mesh,
                           const plat::Vector3& pos, bool elevationLoaded = true);

} // namespace vtest::engine
