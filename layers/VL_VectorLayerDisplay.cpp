#include "layers/VL_VectorLayerDisplay.h"

#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/text/DateTime.h"

void VL_VectorLayerDisplay::oneTimeInit() {
    tileInfo = getComponent<KaltoTileInfo>();
    tileSubdiv = getComponent<TileSubDiv>();
    elevationDisplay = getComponent<KaltoElevationDisplay>();
}

void VL_VectorLayerDisplay::recycleInit() {
    // Vector tiles come with the tile request queue; until then a tile shows no overlay.
}

void VL_VectorLayerDisplay::displayVectorTile(std::span<const std::uint8_t> data) {
    if (!tileInfo) tileInfo = getComponent<KaltoTileInfo>();
    if (!tileInfo || !tileInfo->tileCoord) return;
    auto tile = VectorTileParser::read(data, *tileInfo->tileCoord, plat::DateTime::now());
    if (!tile) {
        // The message names the tile; the tile shows no overlay.
        plat::logError("VL_VectorLayerDisplay: " + tile.error().message);
        return;
    }
    decodedTile = std::move(*tile);
}

void VL_VectorLayerDisplay::onReturnToPool() {
    decodedTile = {};
    pointsDisplayed = false;
    linesDisplayed = false;
}
