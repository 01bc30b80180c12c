#pragma once
// What the terrain collider builder needs of a tile whose mesh has just been applied: the tile, its
// description, the tile id object it held then (a pooled tile object reused for another tile holds
// another one) and a copy of its vertices at that moment.
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"

#include <memory>
#include <vector>

namespace plat {
class SceneObject;
}
class GoogleTile;
class KaltoTileInfo;

struct KaltoColliderJob {
    plat::Handle<plat::SceneObject> TileReference;
    plat::Handle<KaltoTileInfo> TileInfo;
    std::vector<plat::Vector3> TileVertices;
    std::shared_ptr<const GoogleTile> TileCoord;
};
