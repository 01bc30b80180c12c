#pragma once
// The imagery part of a tile object. For now it only keeps its links and loaded flags and takes part
// in the tile's life cycle: no image is requested yet, so a tile shows its template material.
// Main thread only.
#include "engine/core/Kalto2StepInit.h"

#include <memory>

namespace plat {
class MeshRenderer;
}
class GoogleTile;
class KaltoTileInfo;
class TileSubDiv;

class ImageryDisplay : public Kalto2StepInit {
public:
    KaltoTileInfo* tileInfo = nullptr;
    TileSubDiv* tileSubdiv = nullptr;
    plat::MeshRenderer* tileRenderer = nullptr;
    bool imageryLoaded = false;
    bool mainImageryLoaded = false;
    bool overlayImageryLoaded = false;
    bool textureWasDeletedToSaveMemory = false;

    // Forgets the tile's requests and clears its loaded flags. Calling it again changes nothing.
    void cancelRequest();
    bool isImageryLoaded() const { return imageryLoaded; }
    // The tile id object of the current use of the tile, or null before the first one.
    std::shared_ptr<GoogleTile> getTileCoords() const;

    // The tile goes back to its pool (told by the pool and by the quadtree node's release).
    void onReturnToPool() override;

protected:
    void oneTimeInit() override;
    void recycleInit() override;
};
