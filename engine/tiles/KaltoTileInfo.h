#pragma once
// The description of one tile object and the links to its parts, set by the tile template and the
// tile factory. The linked parts are sibling components on the same object.
#include "engine/tiles/GoogleTile.h"
#include "platform/core/Component.h"

#include <memory>

class ImageryDisplay;
class KaltoElevationDisplay;
class TileProvider;
class TileSubDiv;
class VL_VectorLayerDisplay;

class KaltoTileInfo : public plat::Component {
public:
    TileProvider* tileProvider = nullptr;
    // A fresh id object per use of the tile object: requests recognise their tile by it.
    std::shared_ptr<GoogleTile> tileCoord;
    float scale = 1;
    int relativePosX = 0; // 1 in the southern half of the parent
    int relativePosY = 0; // 1 in the eastern half of the parent
    ImageryDisplay* imageryDisplay = nullptr;
    KaltoElevationDisplay* kaltoElevationDisplay = nullptr;
    TileSubDiv* tileSubDiv = nullptr;
    VL_VectorLayerDisplay* vectorLayerDisplay = nullptr;
};
