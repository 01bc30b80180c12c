#pragma once
// Creates the tile objects of the globe from the pools. Until the pooled tile templates exist, the
// creation itself is supplied by whoever provides them (tests install a stand-in) through
// setImplementation; without one, instantiateTile logs an error and creates nothing.
#include <functional>
#include <memory>
#include <string>

namespace plat {
class SceneObject;
}
class GoogleTile;
class TileProvider;
class TileSubDiv;

class KaltoTileFactory {
public:
    // Everything one tile is created with.
    struct TileArgs {
        std::shared_ptr<GoogleTile> tile;
        int relativePosX = 0;
        int relativePosY = 0;
        TileProvider* tileProvider = nullptr;
        bool refreshNormal = false;
        bool addTrees = false;
        bool addMeshCollider = false;
        bool addBoxCollider = true;
        float scale = 1;
        float lodAdjustement = 1;
        TileSubDiv* parentTile = nullptr;
        plat::SceneObject* sceneParent = nullptr;
        int maxAllowedZoom = 1;
        int maxImageZoom = 1;
        std::string name;
        // The first tile of the globe: the tile pools are built before it is taken.
        bool isStarterTile = false;
    };

    using Implementation = std::function<TileSubDiv*(const TileArgs&)>;

    // The quadtree node of the new tile, or null when it could not be created.
    static TileSubDiv* instantiateTile(const TileArgs& args);

    // Replaces the creation (empty: none). Main thread.
    static void setImplementation(Implementation impl);
};
