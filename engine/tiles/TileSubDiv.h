#pragma once
// A tile's node in the globe's quadtree. Every frame each live node decides on its own, from the
// distance between the main camera and the centre of its bounding box, whether to split into its
// four children of the next zoom, and each child whether its parent should take them back. A split
// parent stays on screen until all four children have their mesh; then the four are shown together
// and the parent is hidden. Tiles come from and go back to the per-zoom pools; all tiles hang
// directly under the globe's root object. Main thread only.
#include "engine/core/Kalto2StepInit.h"
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace plat {
class Camera;
class MeshRenderer;
class SceneObject;
} // namespace plat
class GoogleTile;
class KaltoElevationDisplay;
class KaltoTileInfo;
class TileProvider;

class TileSubDiv : public Kalto2StepInit {
public:
    plat::Handle<plat::SceneObject> parentTile; // none for the starter tile
    bool isDivided = false;
    int currentTileZoom = 0;
    float lodAdjustement = 2; // factor of the split distance
    float scale = 1;
    // The children in split order: north-west, south-west, north-east, south-east. Set exactly
    // while isDivided.
    std::optional<std::array<plat::Handle<KaltoTileInfo>, 4>> childTiles;
    bool isFirstStarterTile = false;
    float tileDivideDistance = 0; // squared, engine units squared
    plat::Vector3 Tilecenter{0, 0, 0};
    plat::Handle<TileSubDiv> parentTileSubDiv;
    std::shared_ptr<GoogleTile> tileCoord;
    TileProvider* tileProvider = nullptr;
    KaltoTileInfo* tileInfo = nullptr;
    KaltoElevationDisplay* elevDisplay = nullptr;
    plat::MeshRenderer* tileRenderer = nullptr;
    // From the moment the tile goes back to its pool until it is initialised again.
    bool isPooled = false;
    plat::Handle<plat::Camera> cam;

    // Stored by the factory and handed on to the children unchanged.
    std::string tileName;
    int maxAllowedZoom = 1;
    int maxImageZoom = 1;

    // Tilecenter = centre of the world box of the tile's mesh; tileDivideDistance = (largest side x
    // lodAdjustement)^2. Works on an inactive tile; does nothing before the one-time init.
    void computeTileCenterValue();
    // The split: creates the four children through the tile factory.
    void placeAndConfigureChilds();
    // The merge: returns the children (and with them all their descendants) to their pool and shows
    // this tile again.
    void deleteChilds();

    // The deepest zoom a child may have: bounded by the current imagery layer, the tile pools and
    // the configuration's detail table.
    static int deepestChildZoom();

    void onTakeFromPool() override;
    void onReturnToPool() override;

protected:
    void oneTimeInit() override;
    void recycleInit() override;
    void update() override;

private:
    bool allChildrenLoaded() const;
    plat::SceneObject* childObject(int i) const;
};
