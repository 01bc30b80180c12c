#pragma once
// The tile objects that are in use on the globe (pooled ones are not), scanned by the terrain ray
// cast. Tiles join when they are initialised or taken from a pool and leave when returned to it.
// Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string_view>
#include <vector>

namespace plat {
class SceneObject;
}

class KaltoTileList : public KaltoSingleton<KaltoTileList> {
public:
    static constexpr std::string_view kTypeName = "KaltoTileList";

    // No duplicates: adding a tile that is in the list already changes nothing.
    void addTile(plat::SceneObject* tile);
    void removeTile(plat::SceneObject* tile);
    // In the order the tiles joined; a tile object destroyed since reads as absent.
    const std::vector<plat::Handle<plat::SceneObject>>& getTileList() const { return tileList; }
    bool contains(const plat::SceneObject* tile) const;

private:
    std::vector<plat::Handle<plat::SceneObject>> tileList;
};
