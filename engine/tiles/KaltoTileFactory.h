#pragma once
// Creates the tile objects of the globe: takes an object from the pool of the tile's zoom band,
// writes the tile's settings into its components and runs their two-step initialisation, which
// starts the loading of the tile's data. Creating the starter tile (re)builds the pools first.
// Main thread only.
#include <memory>
#include <string>

namespace plat {
class SceneObject;
}
class GoogleTile;
class KaltoTileInfo;
class TileProvider;

class KaltoTileFactory {
public:
    // Everything one tile is created with.
    struct TileArgs {
        std::shared_ptr<GoogleTile> tile; // a fresh id object for this use of the tile object
        int relativePosX = 0;             // 1 in the southern half of the parent
        int relativePosY = 0;             // 1 in the eastern half of the parent
        TileProvider* tileProvider = nullptr;
        bool refreshNormal = false;
        bool addTrees = false;
        bool addMeshCollider = false;
        bool addBoxCollider = true;
        float scale = 1;
        float lodAdjustement = 1;
        plat::SceneObject* parentTile = nullptr;  // the parent tile object, none for the starter
        plat::SceneObject* sceneParent = nullptr; // the globe's root object
        // Stored on the quadtree node and handed on to its children.
        int maxAllowedZoom = 1;
        int maxImageZoom = 1;
        std::string name;
        // The first tile of the globe: the tile pools are built before it is taken.
        bool isStarterTile = false;
    };

    // The new tile's description, or null (logged) when the zoom has no pool or the template lacks
    // the tile components.
    static KaltoTileInfo* instantiateTile(const TileArgs& args);
};
