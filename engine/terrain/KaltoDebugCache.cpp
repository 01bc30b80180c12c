/*
 * Looks up a tile's id among those recorded so far and logs the outcome. The search is linear and
 * the list grows with each new id.
 */
#include "engine/terrain/KaltoDebugCache.h"

#include "engine/tiles/KaltoTileInfo.h"

void DebugCacheTest::cacheTest(plat::SceneObject& tile) {
    const auto* info = tile.getComponent<KaltoTileInfo>();
    if (!info || !info->tileCoord) return;
    const GoogleTile& id = *info->tileCoord;
    KaltoDebugCache* cache = KaltoDebugCache::Instance();
    if (!cache) return;
    const std::string line = id.ToString() + " Frame: " + std::to_string(world().time().frameCount);
    for (const GoogleTile& seen : cache->cacheArray)
        if (seen.Equals(id)) {
            plat::logError(line);
            return;
        }
    // Leaving before the push keeps this id out of the list, so its repeats stay silent too.
    if (id.x == 0 && id.y == 0 && id.z == 0) return;
    cache->cacheArray.push_back(id);
    plat::logInfo(line);
}
