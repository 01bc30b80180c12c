/*
 * Maps a zoom level to the object pool whose tile template has the matching grid resolution.
 * initTilePools turns the configuration into template names, one per band; getTilePool picks a
 * band and asks the current world for its pool. Until the bands are built the list is empty and
 * lookups give null.
 */
#include "engine/tiles/KaltoFastPools.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

#include <algorithm>

std::string KaltoFastPools::mapsEngineTileName(int r) {
    return "MapsEngineTile" + std::to_string(r) + "x" + std::to_string(r);
}

std::string KaltoFastPools::terrainEngineTileName(int r) {
    return "TerrainEngine" + std::to_string(r) + "x" + std::to_string(r);
}

int KaltoFastPools::bandResolution(int terrainRes, int band) {
    // Shifting by the int's full width would be undefined. With terrainRes 32, band 2 gives 8 and
    // band 6 gives 0.
    if (band < 0 || band >= 31 || terrainRes <= 0) return 0;
    return terrainRes >> band;
}

void KaltoFastPools::initTilePools() {
    KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance();
    fastPools.clear();
    if (!config) {
        poolNb = 1;
        return;
    }
    terrainZoom_ = std::max(config->maxTerrainZoom, 0);
    poolNb = std::max(config->maxImageZoom - terrainZoom_ + 1, 1);
    fastPools.assign(static_cast<std::size_t>(poolNb), std::string());
    for (int k = 0; k < poolNb; ++k) {
        if (config->terrainMode && k > 0) break;
        const int r = bandResolution(config->terrainRes, k);
        if (r < 1) break;
        std::string name = config->terrainMode ? terrainEngineTileName(r) : mapsEngineTileName(r);
        // Stopping at the first gap keeps the usable bands contiguous, which deepestPooledZoom
        // relies on.
        if (!plat::isTemplateRegistered(name)) break;
        fastPools[static_cast<std::size_t>(k)] = std::move(name);
    }
}

plat::ObjectPool* KaltoFastPools::getTilePool(int zoomLevel, bool initPools) {
    if (initPools) initTilePools();
    // With terrainZoom_ 14, zoom 10 gives band 0 and zoom 16 band 2.
    const int band = std::max(zoomLevel - terrainZoom_, 0);
    if (band >= static_cast<int>(fastPools.size()) || fastPools[static_cast<std::size_t>(band)].empty())
        return nullptr;
    return &plat::world().poolFor(fastPools[static_cast<std::size_t>(band)]);
}

int KaltoFastPools::deepestPooledZoom() {
    int last = -1;
    for (std::size_t k = 0; k < fastPools.size() && !fastPools[k].empty(); ++k)
        last = static_cast<int>(k);
    return last < 0 ? -1 : terrainZoom_ + last;
}
