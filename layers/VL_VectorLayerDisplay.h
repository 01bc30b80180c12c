#pragma once
// The vector overlay part of a tile object (peak names, ski routes). For now it only keeps its links
// and display flags and takes part in the tile's life cycle: no vector tile is requested yet.
// Main thread only.
#include "engine/core/Kalto2StepInit.h"

class KaltoElevationDisplay;
class KaltoTileInfo;
class TileSubDiv;

class VL_VectorLayerDisplay : public Kalto2StepInit {
public:
    KaltoTileInfo* tileInfo = nullptr;
    TileSubDiv* tileSubdiv = nullptr;
    KaltoElevationDisplay* elevationDisplay = nullptr;
    int vectorLayerMaxZoom = 14;
    bool pointsDisplayed = false;
    bool linesDisplayed = false;

    // The tile goes back to its pool (told by the pool and by the quadtree node's release): clears
    // what it shows. Calling it again changes nothing.
    void onReturnToPool() override;

protected:
    void oneTimeInit() override;
    void recycleInit() override;
};
