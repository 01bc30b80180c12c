#include "engine/tiles/KaltoTileList.h"

#include <algorithm>

void KaltoTileList::addTile(plat::SceneObject* tile) {
    if (!tile || contains(tile)) return;
    // Drop entries of destroyed tiles on the way, so the list never grows with them.
    std::erase_if(tileList, [](const plat::Handle<plat::SceneObject>& h) { return !h; });
    tileList.emplace_back(tile);
}

void KaltoTileList::removeTile(plat::SceneObject* tile) {
    std::erase_if(tileList,
                  [tile](const plat::Handle<plat::SceneObject>& h) { return !h || h.get() == tile; });
}

bool KaltoTileList::contains(const plat::SceneObject* tile) const {
    return std::any_of(tileList.begin(), tileList.end(),
                       [tile](const plat::Handle<plat::SceneObject>& h) { return h.get() == tile; });
}
