#pragma once
// The terrain part of a tile object: it gets the tile's mesh, places the tile on the globe and
// raises the loaded flag that the quadtree waits for before it shows a tile. Down to the last
// terrain zoom of the configuration a tile asks for its elevation; deeper tiles cut their mesh out
// of their parent's at once.
//
// Elevation downloads come with the tile request queue. Until then an elevation request goes to the
// elevation source: by default the tile gets the bare ellipsoid grid at the end of the frame (after
// every tile's decisions), which is what a tile whose download failed receives. Tests install a
// source that answers when they choose.
// Main thread only.
#include "engine/core/Kalto2StepInit.h"
#include "engine/core/Vector3d.h"
#include "platform/math/MathTypes.h"

#include <functional>
#include <memory>
#include <vector>

namespace plat {
class Mesh;
class MeshRenderer;
} // namespace plat
class GoogleTile;
class KaltoTileInfo;
class TileProvider;
class TileSubDiv;

class KaltoElevationDisplay : public Kalto2StepInit {
public:
    bool refreshNormal = false;
    // The tile object's own copy of the template mesh (made once per object).
    std::shared_ptr<plat::Mesh> tileMesh;
    TileSubDiv* tileSubdiv = nullptr;
    TileProvider* tileProvider = nullptr; // taken from the tile info at every use
    KaltoTileInfo* tileInfo = nullptr;
    bool AddTrees = true;
    bool addMeshCollider = false;
    bool addBoxCollider = false;
    bool addSphereCollider = false;
    int tileRes = 64;   // cells per side of the template grid
    int verticesNb = 0; // (tileRes + 1)^2
    // True once the tile shows its own mesh (ray casts skip the tile until then).
    bool elevationLoaded = false;

    // Asks for the tile's mesh: from the parent beyond the last terrain zoom, else from the source.
    // Each use of the tile asks once, when its provider loads elevation.
    void requestData();
    // Applies a finished mesh placed at tilePosition (relative to the globe centre). Without force
    // the result is dropped for a tile that went back to its pool, and a grid whose vertex count
    // does not match the template is refused (its triangles would index past it).
    void displayElevation(std::vector<plat::Vector3> vertices, std::vector<plat::Vector2> uvs,
                          const Vector3d& tilePosition, bool force);
    // Forgets the pending request (only once the one-time init has run).
    void cancelRequest();
    bool isElevationLoaded() const { return elevationLoaded; }
    // Whether a request was asked for and has been neither answered nor cancelled.
    bool hasPendingRequest() const { return pendingRequest_; }

    // The tile goes back to its pool (told by the pool and by the quadtree node's release): the
    // request is cancelled and the tile is no longer loaded. Calling it again changes nothing.
    void onReturnToPool() override;

    // Who answers the requests of tiles down to the last terrain zoom; empty: the bare grid at once.
    using ElevationSource = std::function<void(KaltoElevationDisplay&)>;
    static void setElevationSource(ElevationSource source);
    // Applies the bare ellipsoid grid of the tile, when the tile still holds the id object `forTile`
    // that the request was made for (a recycled tile ignores an answer meant for its earlier use).
    void displayBareGrid(const std::shared_ptr<GoogleTile>& forTile);

protected:
    void oneTimeInit() override;
    void recycleInit() override;
    void lateUpdate() override;

private:
    void terrainFromParent();
    bool pendingRequest_ = false;
};
