#pragma once
// The vector overlay part of a tile object (peak names, ski routes). For now it keeps its links and
// display flags, takes part in the tile's life cycle and decodes the vector tiles handed to it; no
// vector tile is requested or drawn yet. Main thread only.
#include "engine/core/Kalto2StepInit.h"
#include "engine/vectortiles/VectorTileParser.h"

#include <cstdint>
#include <span>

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
    // What the last vector tile of this use of the tile held, for the overlays to filter and draw.
    VectorTileContent decodedTile;

    // A downloaded vector tile of this tile, from the vector-tile processor (a successful answer
    // whose tile still has the requested id). A tile that cannot be read is dropped and its id logged.
    void displayVectorTile(std::span<const std::uint8_t> data);

    // The tile goes back to its pool (told by the pool and by the quadtree node's release): clears
    // what it shows. Calling it again changes nothing.
    void onReturnToPool() override;

protected:
    void oneTimeInit() override;
    void recycleInit() override;
};
