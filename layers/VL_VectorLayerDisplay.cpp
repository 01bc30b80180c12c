#include "layers/VL_VectorLayerDisplay.h"

#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/SceneObject.h"

void VL_VectorLayerDisplay::oneTimeInit() {
    tileInfo = getComponent<KaltoTileInfo>();
    tileSubdiv = getComponent<TileSubDiv>();
    elevationDisplay = getComponent<KaltoElevationDisplay>();
}

void VL_VectorLayerDisplay::recycleInit() {
    // Vector tiles come with the tile request queue; until then a tile shows no overlay.
}

void VL_VectorLayerDisplay::onReturnToPool() {
    pointsDisplayed = false;
    linesDisplayed = false;
}
