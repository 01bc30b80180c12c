#pragma once
// A globe for engine tests: the configuration on "Globe" (the tiles' root), the tile-position
// updater, the next-frame service, a tile provider with an imagery layer (its tiles ask for no
// imagery unless loadImagery is set) and a main camera; the tile templates are registered. The starter tile
// comes two frames after construction, as in the map scene.
#include "engine/core/Vector3d.h"
#include "tests/support/SceneHarness.h"

#include <memory>
#include <vector>

namespace plat {
class Camera;
class SceneObject;
} // namespace plat
class GoogleTile;
class ImageryProvider;
class KaltoGeneralConfiguration;
class TileProvider;
class TileSubDiv;

namespace vtest {

struct GlobeSettings {
    int maxTerrainZoom = 10;
    int maxImageZoom = 13;
    int terrainRes = 16;
    float lodLevel = 1.f;
    float lodLevelPerZoom = 2.f;
    int lodEntries = -1;                   // entries of lodLevelPerZoom; -1: one per zoom up to maxImageZoom
    std::shared_ptr<GoogleTile> starter{}; // null: the zoom-0 tile
    bool withCamera = true;
    // The imagery layer's deepest zoom; by default deep enough for the pools to bound the splits.
    int imageryMaxZoom = 30;
    // Tiles ask for imagery (of the layer's address) only when set.
    bool loadImagery = false;
    // Grids built on worker threads, as in the map; off, they are built within the frame, so that
    // a test sees the same frames every run.
    bool terrainInBackground = false;
};

class GlobeScene {
public:
    explicit GlobeScene(SceneHarness& h, GlobeSettings s = {});

    SceneHarness& harness;
    plat::SceneObject* root = nullptr;
    KaltoGeneralConfiguration* config = nullptr;
    TileProvider* provider = nullptr;   // the scene's multi-provider
    ImageryProvider* imagery = nullptr; // its imagery layer
    plat::Camera* camera = nullptr;     // null without one

    // Tile nodes in use (not pooled), in no particular order.
    std::vector<TileSubDiv*> liveTiles() const;
    TileSubDiv* starter() const;
    // A tile is drawn when its object is active and its drawing is on.
    static bool drawn(const TileSubDiv& t);

    // Puts the camera `altitude` metres above the ellipsoid point (lat, lng), looking at the globe
    // centre with north up the screen.
    void placeCamera(double lat, double lng, double altitude);
    // The engine position of a point on the globe.
    Vector3d enginePosition(double lat, double lng, double altitude) const;
};

} // namespace vtest
