#include "engine/imagery/ImageryDisplay.h"

#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

void ImageryDisplay::oneTimeInit() {
    tileInfo = getComponent<KaltoTileInfo>();
    tileSubdiv = getComponent<TileSubDiv>();
    tileRenderer = getComponent<plat::MeshRenderer>();
}

void ImageryDisplay::recycleInit() {
    // Image requests come with the tile request queue; until then a tile keeps its material.
}

void ImageryDisplay::cancelRequest() {
    imageryLoaded = false;
    mainImageryLoaded = false;
    overlayImageryLoaded = false;
}

void ImageryDisplay::onReturnToPool() {
    cancelRequest();
    textureWasDeletedToSaveMemory = false;
}

std::shared_ptr<GoogleTile> ImageryDisplay::getTileCoords() const {
    return tileInfo ? tileInfo->tileCoord : nullptr;
}
