#pragma once
// What the terrain collider builder needs of a tile whose mesh has just been applied: the tile, its
// description and a copy of its vertices at that moment.
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"

#include <vector>

namespace plat {
class SceneObject;
}
class KaltoTileInfo;

struct KaltoColliderJob {
    plat::Handle<plat::SceneObject> TileReference;
    plat::Handle<KaltoTileInfo> TileInfo;
    std::vector<plat::Vector3> TileVertices;
};
