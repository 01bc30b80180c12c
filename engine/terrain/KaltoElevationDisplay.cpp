#include "engine/terrain/KaltoElevationDisplay.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/terrain/KaltoEllipsoid.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "engine/tiles/TileProvider.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <utility>

namespace {
KaltoElevationDisplay::ElevationSource& elevationSource() {
    static KaltoElevationDisplay::ElevationSource source;
    return source;
}
} // namespace

void KaltoElevationDisplay::setElevationSource(ElevationSource source) {
    elevationSource() = std::move(source);
}

void KaltoElevationDisplay::oneTimeInit() {
    tileInfo = getComponent<KaltoTileInfo>();
    tileSubdiv = getComponent<TileSubDiv>();
    // The template's mesh is shared by every object of the band: this object writes its own copy.
    if (auto* renderer = getComponent<plat::MeshRenderer>(); renderer && renderer->mesh()) {
        tileMesh = renderer->mesh()->clone();
        renderer->setMesh(tileMesh);
    }
}

void KaltoElevationDisplay::recycleInit() {
    tileProvider = tileInfo ? tileInfo->tileProvider : nullptr;
    pendingRequest_ = false;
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
    pendingRequest_ = true;
    if (const ElevationSource& source = elevationSource()) source(*this);
}

void KaltoElevationDisplay::lateUpdate() {
    // The default source answers after the frame's tile decisions, as a result processor would.
    if (!pendingRequest_ || elevationSource() || !tileInfo) return;
    displayBareGrid(tileInfo->tileCoord);
    pendingRequest_ = false;
}

void KaltoElevationDisplay::displayBareGrid(const std::shared_ptr<GoogleTile>& forTile) {
    if (!forTile || !tileInfo || tileInfo->tileCoord != forTile) return;
    // The grid has the provider's elevation resolution, as a decoded elevation tile would.
    const int n = tileProvider ? tileProvider->ElevationResolution : tileRes + 1;
    KaltoEllipsoid::Grid g = KaltoEllipsoid::computeEllispoidVertices(*forTile, n, 1.f);
    displayElevation(std::move(g.vertices), std::move(g.uvs), g.southWestCorner, false);
}

void KaltoElevationDisplay::terrainFromParent() {
    plat::SceneObject* parent = tileSubdiv->parentTile.get();
    auto* parentElev = parent ? parent->getComponent<KaltoElevationDisplay>() : nullptr;
    auto* parentPos = parent ? parent->getComponent<KaltoTilePosition>() : nullptr;
    const int r = tileRes;
    const int w = 2 * r + 1;
    if (!parentElev || !parentPos || !parentElev->tileMesh ||
        parentElev->tileMesh->vertexCount() != static_cast<std::size_t>(w) * static_cast<std::size_t>(w)) {
        plat::logErrorF("KaltoElevationDisplay: tile {} has no parent mesh of {}x{} vertices to cut from",
                        tileInfo->tileCoord->ToString(), w, w);
        return;
    }
    const std::vector<plat::Vector3>& pv = parentElev->tileMesh->vertices();
    const int relX = tileInfo->relativePosX, relY = tileInfo->relativePosY;
    const auto n = static_cast<std::size_t>(r + 1);
    std::vector<plat::Vector3> v(n * n);
    std::vector<plat::Vector2> uv(n * n);
    for (int j = 0; j <= r; ++j)
        for (int i = 0; i <= r; ++i) {
            const std::size_t a = static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * n;
            const int src = (i + r * (1 - relX)) + w * (relY * r + j);
            v[a] = pv[static_cast<std::size_t>(src)];
            uv[a] = plat::Vector2(static_cast<float>(j) / static_cast<float>(r),
                                  static_cast<float>(i) / static_cast<float>(r));
        }
    displayElevation(std::move(v), std::move(uv), parentPos->getPosition(), true);
}

void KaltoElevationDisplay::displayElevation(std::vector<plat::Vector3> vertices,
                                             std::vector<plat::Vector2> uvs, const Vector3d& tilePosition,
                                             bool force) {
    if (!force && (!tileSubdiv || tileSubdiv->isPooled)) return;
    if (!tileMesh) return;
    if (vertices.size() != static_cast<std::size_t>(verticesNb) || uvs.size() != vertices.size()) {
        plat::logErrorF("KaltoElevationDisplay: a grid of {} vertices does not fit the {}x{} tile mesh of {}",
                        vertices.size(), tileRes, tileRes,
                        tileInfo && tileInfo->tileCoord ? tileInfo->tileCoord->ToString() : std::string("?"));
        return;
    }
    tileMesh->setVertices(std::move(vertices));
    tileMesh->setUV(std::move(uvs));
    tileMesh->recalculateBounds();
    tileMesh->recalculateNormals();
    if (auto* position = getComponent<KaltoTilePosition>())
        position->setPosition(tilePosition.x, tilePosition.y, tilePosition.z);
    if (refreshNormal) tileMesh->recalculateNormals();
    if (tileSubdiv) tileSubdiv->computeTileCenterValue();
    elevationLoaded = true;
    pendingRequest_ = false;
    if (KaltoTilePositionUpdater* updater = KaltoTilePositionUpdater::instance.get())
        updater->worldPosChanged();
}

void KaltoElevationDisplay::cancelRequest() {
    if (!initDone) return;
    pendingRequest_ = false;
}

void KaltoElevationDisplay::onReturnToPool() {
    cancelRequest();
    elevationLoaded = false;
}
