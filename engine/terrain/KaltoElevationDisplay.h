#pragma once
// The terrain part of a tile object: it gets the tile's mesh, places the tile on the globe and
// raises the loaded flag that the quadtree waits for before it shows a tile. Down to the last
// terrain zoom of the configuration a tile asks its provider for an elevation request, whose grid
// the elevation processor hands back; deeper tiles cut their mesh out of a quarter of their
// parent's at once, so the four children of such a split load in the frame they are made.
//
// Vertices are single-precision offsets from the tile's reference point (its own south-west corner
// down to the last terrain zoom, the corner of that ancestor beyond), vertex i + j * n being row i
// from the south and column j from the west. The mesh holds that grid first, then the skirt along
// its edges (KaltoTileSkirt) that closes the slits between neighbouring tiles; the bounds, the
// colliders and the parent cut use the grid alone. Main thread only.
#include "engine/core/Kalto2StepInit.h"
#include "engine/core/Vector3d.h"
#include "engine/terrain/KaltoColliderJob.h"
#include "platform/math/MathTypes.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace plat {
class BoxCollider;
class Mesh;
class SphereCollider;
} // namespace plat
class GoogleTile;
class KaltoTerrainElevationRequest;
class KaltoTileInfo;
class TileProvider;
class TileSubDiv;

class KaltoElevationDisplay : public Kalto2StepInit {
public:
    bool refreshNormal = false; // recompute normals once more after the colliders are set
    // The tile object's own copy of the template mesh (made once per object).
    std::shared_ptr<plat::Mesh> tileMesh;
    TileSubDiv* tileSubdiv = nullptr;
    TileProvider* tileProvider = nullptr; // taken from the tile info at every use
    KaltoTileInfo* tileInfo = nullptr;
    bool AddTrees = true; // carried to every tile; no mesh step depends on it
    bool addMeshCollider = false;
    bool addBoxCollider = false;
    bool addSphereCollider = false;
    int tileRes = 64;   // cells per side of the template grid
    int verticesNb = 0; // (tileRes + 1)^2
    // True once the tile shows its own mesh (ray casts skip the tile until then).
    bool elevationLoaded = false;
    std::shared_ptr<KaltoTerrainElevationRequest> elevRequest; // the pending request, if any
    plat::SphereCollider* sphereCollider = nullptr;            // added once, when asked for
    plat::BoxCollider* boxCollider = nullptr;

    // Zoom from which tiles hand their vertices to the terrain collider builder.
    static constexpr int kColliderZoom = 15;

    // Asks for the tile's mesh: cut from the parent beyond the last terrain zoom, else requested.
    void requestData();
    // Applies a finished mesh placed at tilePosition (relative to the globe centre). Without force
    // the result is ignored for a tile that went back to its pool or whose request was aborted; a
    // grid whose vertex count does not fit the template mesh is refused (its triangles would index
    // past it).
    void displayElevation(std::vector<plat::Vector3> vertices, std::vector<plat::Vector2> uvs,
                          const Vector3d& tilePosition, bool force);
    // Cancels the pending request while the mesh is not in place; forgets it either way. Only once
    // the one-time init has run.
    void cancelRequest();
    bool isElevationLoaded() const { return elevationLoaded; }
    // The mesh's grid of verticesNb vertices (i + j * (tileRes + 1)), without the skirt that follows
    // it (KaltoTileSkirt); empty before the one-time init.
    std::span<const plat::Vector3> gridVertices() const;
    // Whether the tile waits for its requested grid: a request exists that is not aborted and the
    // mesh is not in place yet.
    bool hasPendingRequest() const;

    void onTakeFromPool() override {}
    // The tile goes back to its pool (told by the pool and by the quadtree node's release): the
    // request is cancelled and the tile is no longer loaded. Calling it again changes nothing.
    void onReturnToPool() override;

    // The quarter of a parent grid of (2r + 1)^2 vertices that a child of r x r cells takes:
    // relativePosX 1 for the southern half, relativePosY 1 for the eastern half. The vertices are
    // copied unchanged (still relative to the parent's reference point); UVs run 0 to 1 over the
    // child. False, with nothing written, when the parent grid has another size.
    static bool cutFromParent(std::span<const plat::Vector3> parentVertices, int r, int relativePosX,
                              int relativePosY, std::vector<plat::Vector3>& vertices,
                              std::vector<plat::Vector2>& uvs);

    // Where collider jobs go (the terrain collider builder attaches here; none: no job is made).
    using ColliderJobSink = std::function<void(KaltoColliderJob)>;
    static void setColliderJobSink(ColliderJobSink sink);

    // Tests that drive the loading themselves replace the elevation request of tiles down to the
    // last terrain zoom by this (empty: the provider's request, as in the map).
    using ElevationSource = std::function<void(KaltoElevationDisplay&)>;
    static void setElevationSource(ElevationSource source);
    // Applies the bare ellipsoid grid of the tile, at the provider's elevation resolution, when the
    // tile still holds the id object `forTile` (a recycled tile ignores an answer meant for its
    // earlier use).
    void displayBareGrid(const std::shared_ptr<GoogleTile>& forTile);

protected:
    void oneTimeInit() override;
    void recycleInit() override;

private:
    void terrainFromParent();
    void fitTriggerColliders();
};
