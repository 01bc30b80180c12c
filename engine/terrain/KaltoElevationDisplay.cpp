/*
 * Gives a pooled tile object its mesh and place on the globe, then marks it loaded. oneTimeInit
 * clones the mesh once; recycleInit starts each use and calls requestData, which either cuts the
 * grid from the parent or queues a request with the provider. The parent cut and the bare grid
 * both end in displayElevation, the one place here that writes the mesh. onReturnToPool ends the
 * use by dropping the request and the loaded flag.
 */
#include "engine/terrain/KaltoElevationDisplay.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/terrain/KaltoElevationProcessor.h"
#include "engine/terrain/KaltoEllipsoid.h"
#include "engine/terrain/KaltoTerrainColliderProcessor.h"
#include "engine/terrain/KaltoTileSkirt.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "engine/tiles/TileProvider.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <utility>

namespace {

// Held inside a function, the static is built on first use, so a setter called during another
// file's static initialisation still finds it ready.
KaltoElevationDisplay::ElevationSource& elevationSource() {
    static KaltoElevationDisplay::ElevationSource source;
    return source;
}

KaltoElevationDisplay::ColliderJobSink& colliderJobSink() {
    static KaltoElevationDisplay::ColliderJobSink sink;
    return sink;
}

std::string tileText(const KaltoTileInfo* info) {
    return info && info->tileCoord ? info->tileCoord->ToString() : std::string("?");
}

} // namespace

void KaltoElevationDisplay::setElevationSource(ElevationSource source) {
    elevationSource() = std::move(source);
}

void KaltoElevationDisplay::setColliderJobSink(ColliderJobSink sink) {
    colliderJobSink() = std::move(sink);
}

void KaltoElevationDisplay::oneTimeInit() {
    tileInfo = getComponent<KaltoTileInfo>();
    tileSubdiv = getComponent<TileSubDiv>();
    // The template's mesh is shared by every object of the band: this object writes its own copy.
    if (auto* renderer = getComponent<plat::MeshRenderer>(); renderer && renderer->mesh()) {
        tileMesh = renderer->mesh()->clone();
        renderer->setMesh(tileMesh);
    }
    // The null test keeps a collider that was already assigned from being joined by a second one.
    if (addSphereCollider && !sphereCollider)
        sphereCollider = sceneObject().addComponent<plat::SphereCollider>();
    if (addBoxCollider && !boxCollider) boxCollider = sceneObject().addComponent<plat::BoxCollider>();
}

void KaltoElevationDisplay::recycleInit() {
    tileProvider = tileInfo ? tileInfo->tileProvider : nullptr;
    elevRequest.reset();
    // Must be set before requestData, which can reach displayElevation within the same call and
    // has its grid checked against this count. A tileRes of 64 gives 65 x 65 = 4225.
    verticesNb = (tileRes + 1) * (tileRes + 1);
    if (tileProvider && tileProvider->LoadElevation) requestData();
}

void KaltoElevationDisplay::requestData() {
    if (!tileInfo || !tileInfo->tileCoord) return;
    KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance();
    if (!config) return; // several configurations in the scene, already logged
    // A tile deeper than the last terrain zoom needs a parent to cut from; a starter tile placed
    // that deep has none and asks like any other.
    if (tileInfo->tileCoord->z > config->maxTerrainZoom && tileSubdiv && tileSubdiv->parentTile) {
        terrainFromParent();
        return;
    }
    if (const ElevationSource& source = elevationSource()) {
        source(*this);
        return;
    }
    if (!tileProvider) return;
    elevRequest = tileProvider->queueElevationRequest(tileInfo->tileCoord, &sceneObject());
    // Finished requests are turned into meshes by the scene's processor, made here if need be.
    if (elevRequest) KaltoElevationProcessor::Instance();
}

void KaltoElevationDisplay::displayBareGrid(const std::shared_ptr<GoogleTile>& forTile) {
    // Compares the id objects, not their coordinates: an object reused for the same x, y and z
    // under a new id still ignores the old answer.
    if (!forTile || !tileInfo || tileInfo->tileCoord != forTile) return;
    // This counts vertices per side, not cells, so the provider's resolution must equal tileRes +
    // 1 or displayElevation refuses the grid.
    const int n = tileProvider ? tileProvider->ElevationResolution : tileRes + 1;
    KaltoEllipsoid::Grid g = KaltoEllipsoid::computeEllispoidVertices(*forTile, n, 1.f);
    displayElevation(std::move(g.vertices), std::move(g.uvs), g.southWestCorner, false);
}

// Copies without resampling, so the child keeps the parent's vertex spacing. Both halves include
// the parent's middle row or column, which is why siblings meet without a gap.
bool KaltoElevationDisplay::cutFromParent(std::span<const plat::Vector3> parentVertices, int r,
                                          int relativePosX, int relativePosY,
                                          std::vector<plat::Vector3>& vertices,
                                          std::vector<plat::Vector2>& uvs) {
    // Also keeps the UV division below from dividing by zero.
    if (r < 1) return false;
    const auto w = static_cast<std::size_t>(2 * r + 1);
    if (parentVertices.size() != w * w) return false;
    const auto n = static_cast<std::size_t>(r + 1);
    // The quarter's first row and column in the parent grid.
    const std::size_t row0 = relativePosX ? 0 : static_cast<std::size_t>(r);
    const std::size_t col0 = relativePosY ? static_cast<std::size_t>(r) : 0;
    vertices.resize(n * n);
    uvs.resize(n * n);
    const float fr = static_cast<float>(r);
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t a = i + j * n;
            // Rows run fastest in both grids. With r = 2 the parent is 5 x 5; for the
            // north-eastern child (relativePosX 0, relativePosY 1) row0 and col0 are 2, so its
            // first vertex is parent index 2 + 5 * 2 = 12, the centre.
            vertices[a] = parentVertices[(i + row0) + w * (col0 + j)];
            uvs[a] = plat::Vector2(static_cast<float>(j) / fr, static_cast<float>(i) / fr);
        }
    return true;
}

// Needs tileSubdiv and the tile's id, both tested by requestData. The size test in cutFromParent
// means that the parent must have twice this tile's cells per side.
void KaltoElevationDisplay::terrainFromParent() {
    plat::SceneObject* parent = tileSubdiv->parentTile.get();
    auto* parentElev = parent ? parent->getComponent<KaltoElevationDisplay>() : nullptr;
    auto* parentPos = parent ? parent->getComponent<KaltoTilePosition>() : nullptr;
    std::vector<plat::Vector3> v;
    std::vector<plat::Vector2> uv;
    if (parentElev && parentPos && parentElev->elevationLoaded &&
        cutFromParent(parentElev->gridVertices(), tileRes, tileInfo->relativePosX, tileInfo->relativePosY, v,
                      uv)) {
        // The vertices are still offsets from the parent's reference point, so the parent's
        // position goes with them. Over several levels of cutting, the same ancestor corner is
        // passed down.
        displayElevation(std::move(v), std::move(uv), parentPos->getPosition(), true);
        return;
    }
    // Without a parent mesh to cut from, the tile still needs one, or its siblings never show: its
    // own bare grid, placed at its own corner (its children cut from it all the same).
    plat::logErrorF("KaltoElevationDisplay: tile {} has no loaded parent mesh of {}x{} vertices to cut "
                    "from; it lies on the ellipsoid",
                    tileText(tileInfo), 2 * tileRes + 1, 2 * tileRes + 1);
    KaltoEllipsoid::Grid g = KaltoEllipsoid::computeEllispoidVertices(*tileInfo->tileCoord, tileRes + 1, 1.f);
    displayElevation(std::move(g.vertices), std::move(g.uvs), g.southWestCorner, true);
}

void KaltoElevationDisplay::displayElevation(std::vector<plat::Vector3> vertices,
                                             std::vector<plat::Vector2> uvs, const Vector3d& tilePosition,
                                             bool force) {
    if (!force) {
        // A late answer must not overwrite an object that is back in its pool. The parent cut
        // passes force and skips these tests.
        if (!tileSubdiv || tileSubdiv->isPooled) return;
        if (elevRequest && elevRequest->isDisposed) return;
    }
    if (!tileMesh) return;
    if (vertices.size() != static_cast<std::size_t>(verticesNb) || uvs.size() != vertices.size()) {
        plat::logErrorF("KaltoElevationDisplay: a grid of {} vertices does not fit the {}x{} tile mesh of {}",
                        vertices.size(), tileRes, tileRes, tileText(tileInfo));
        return;
    }
    // The grid's bounds, without the skirt: the quadtree's split distance and the trigger colliders
    // are the terrain's.
    plat::Bounds bounds;
    // Starts from the first vertex, because a box grown from the origin would take in a point that
    // a cut grid need not contain.
    bounds.setMinMax(vertices.front(), vertices.front());
    for (const plat::Vector3& p : vertices)
        bounds.encapsulate(p);
    const ColliderJobSink& sink = colliderJobSink();
    const bool colliderJob =
        sink && addMeshCollider && tileInfo && tileInfo->tileCoord && tileInfo->tileCoord->z >= kColliderZoom;
    std::vector<plat::Vector3> colliderVertices;
    // Copied now, because the next step appends the skirt and the vector is then moved into the
    // mesh.
    if (colliderJob) colliderVertices = vertices;
    KaltoTileSkirt::appendOnGlobe(vertices, uvs, tileRes, tilePosition,
                                  tileInfo ? static_cast<double>(tileInfo->scale) : 1.0);
    tileMesh->setVertices(std::move(vertices));
    tileMesh->setUV(std::move(uvs));
    tileMesh->setBounds(bounds);
    tileMesh->recalculateNormals();
    if (auto* position = getComponent<KaltoTilePosition>())
        position->setPosition(tilePosition.x, tilePosition.y, tilePosition.z);
    if (colliderJob)
        sink(KaltoColliderJob{&sceneObject(), tileInfo, std::move(colliderVertices), tileInfo->tileCoord});
    fitTriggerColliders();
    if (refreshNormal) tileMesh->recalculateNormals();
    if (tileSubdiv) tileSubdiv->computeTileCenterValue();
    // Raised only after mesh and position are in place: children read both from this tile as soon
    // as they see the flag.
    elevationLoaded = true;
    // The mesh moved the tile: every positioned object is placed again.
    if (KaltoTilePositionUpdater* updater = KaltoTilePositionUpdater::instance.get())
        updater->worldPosChanged();
}

// Expects tileMesh to exist and its bounds to be set, which displayElevation has done by then. The
// sphere's radius follows the x extent alone.
void KaltoElevationDisplay::fitTriggerColliders() {
    const plat::Bounds& b = tileMesh->bounds();
    if (addBoxCollider && boxCollider) {
        boxCollider->setCenter(b.center);
        boxCollider->setSize(b.size());
    }
    if (addSphereCollider && sphereCollider) {
        sphereCollider->setCenter(b.center);
        sphereCollider->setRadius(b.extents.x);
    }
}

std::span<const plat::Vector3> KaltoElevationDisplay::gridVertices() const {
    if (!tileMesh) return {};
    return KaltoTileSkirt::grid(tileMesh->vertices(), tileRes);
}

bool KaltoElevationDisplay::hasPendingRequest() const {
    // The request is kept after its grid has been applied, so the loaded flag is needed to tell a
    // waiting tile from a finished one.
    return elevRequest && !elevRequest->isDisposed && !elevationLoaded;
}

void KaltoElevationDisplay::cancelRequest() {
    if (!initDone) return;
    if (!elevationLoaded && tileProvider && tileProvider->LoadElevation && elevRequest) elevRequest->cancel();
    elevRequest.reset();
}

void KaltoElevationDisplay::onReturnToPool() {
    // Runs before the flag is cleared, because cancelRequest uses it to cancel only a request
    // whose mesh is not yet in place.
    cancelRequest();
    elevationLoaded = false;
    // Chunks of the earlier tile would answer ray casts over the next one.
    KaltoTerrainColliderProcessor::destroyChunksOf(sceneObject());
}
