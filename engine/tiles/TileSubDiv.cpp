/*
 * Decides for each tile whether to split or merge, and keeps its links straight as it enters and
 * leaves the pools. update() compares the camera's squared distance with the squared divide
 * distance; it either calls placeAndConfigureChilds(), which has the tile factory make four
 * children, or has the parent call deleteChilds(), which releases them. A released tile runs
 * onReturnToPool(), which calls deleteChilds() in turn, so a merge works its way down the whole
 * subtree. initDone and isPooled keep tiles that are not set up or are parked out of update().
 */
#include "engine/tiles/TileSubDiv.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/imagery/ImageryDisplay.h"
#include "engine/providers/ImageryProvider.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoFastPools.h"
#include "engine/tiles/KaltoTileFactory.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/KaltoTileList.h"
#include "layers/VL_VectorLayerDisplay.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <limits>

namespace {

// The deepest zoom the imagery layer being drawn serves; without one, the pools and the detail table
// bound the splits alone.
int currentImageryMaxZoom() {
    const ImageryProvider* imagery = ImageryProvider::current();
    return imagery ? imagery->maxZoom : std::numeric_limits<int>::max();
}

} // namespace

int TileSubDiv::deepestChildZoom() {
    int deepest = std::min(currentImageryMaxZoom(), KaltoFastPools::deepestPooledZoom());
    // The detail table is indexed by zoom, so its last usable zoom is its size minus 1: with
    // imagery to zoom 19, pools to 18 and 18 entries the result is 17. An empty table gives -1, as
    // a missing configuration does, and then no tile at zoom 0 or deeper can split.
    if (KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance())
        deepest = std::min(deepest, static_cast<int>(config->lodLevelPerZoom.size()) - 1);
    else
        deepest = -1;
    return deepest;
}

void TileSubDiv::oneTimeInit() {
    elevDisplay = getComponent<KaltoElevationDisplay>();
    tileInfo = getComponent<KaltoTileInfo>();
    tileRenderer = getComponent<plat::MeshRenderer>();
    // onReturnToPool() takes the tile out of this list, so onTakeFromPool() has to add it again
    // for each later use.
    if (KaltoTileList* list = KaltoTileList::Instance()) list->addTile(&sceneObject());
}

// Sets the state that belongs to one use of the tile. The component pointers found by
// oneTimeInit() are kept, and the tile's identity is copied from tileInfo, which must therefore be
// filled in before this runs.
void TileSubDiv::recycleInit() {
    sceneObject().setActive(true);
    if (tileInfo) {
        tileCoord = tileInfo->tileCoord;
        tileProvider = tileInfo->tileProvider;
        scale = tileInfo->scale;
    }
    currentTileZoom = tileCoord ? tileCoord->z : 0;
    // A child starts hidden because its parent is still drawn; update() shows it once all four
    // siblings have their elevation. The starter tile has no parent to wait for.
    if (tileRenderer) tileRenderer->setEnabled(isFirstStarterTile);
    parentTileSubDiv = parentTile ? parentTile->getComponent<TileSubDiv>() : nullptr;
    cam = plat::Camera::main(world());
    computeTileCenterValue();
    transform().setLocalScale(plat::vec::one);
    isPooled = false;
}

void TileSubDiv::onTakeFromPool() {
    if (KaltoTileList* list = KaltoTileList::Instance()) list->addTile(&sceneObject());
}

void TileSubDiv::computeTileCenterValue() {
    // On this early return Tilecenter and tileDivideDistance keep their former values.
    if (!initDone || !tileRenderer) return;
    const plat::Bounds b = tileRenderer->bounds();
    Tilecenter = b.center;
    const plat::Vector3 size = b.size();
    // A box of 100 x 20 x 80 with a factor of 2 gives m = 200 and a stored distance of 40000, so
    // the tile splits when the camera is nearer than 200 units. Storing the square lets update()
    // compare it with a dot product and take no root.
    const float m = std::max({size.x, size.y, size.z}) * lodAdjustement;
    tileDivideDistance = m * m;
}

plat::SceneObject* TileSubDiv::childObject(int i) const {
    if (!childTiles) return nullptr;
    KaltoTileInfo* info = (*childTiles)[static_cast<std::size_t>(i)].get();
    return info ? &info->sceneObject() : nullptr;
}

bool TileSubDiv::allChildrenLoaded() const {
    if (!childTiles) return false;
    for (const auto& child : *childTiles) {
        KaltoTileInfo* info = child.get();
        // A child whose handle no longer resolves, or that has no elevation display, counts as not
        // loaded, which keeps the parent on screen instead of leaving a hole.
        if (!info || !info->kaltoElevationDisplay || !info->kaltoElevationDisplay->isElevationLoaded())
            return false;
    }
    return true;
}

void TileSubDiv::update() {
    if (!initDone || isPooled) return;
    plat::Camera* camera = cam.get();
    // The stored handle can be empty, so the main camera is looked up again; with none, both the
    // split and the merge test are skipped for this frame.
    if (!camera) camera = (cam = plat::Camera::main(world())).get();

    if (tileRenderer && tileRenderer->isVisible()) {
        // The box is measured again before the split test, so the test follows the mesh as it is
        // now.
        computeTileCenterValue();
        if (childTiles && allChildrenLoaded()) {
            // The children show themselves in their own updates; showing them here as well means
            // no frame draws neither this tile nor its children, whatever order the updates run in.
            for (const auto& child : *childTiles)
                if (KaltoTileInfo* info = child.get();
                    info && info->tileSubDiv && info->tileSubDiv->tileRenderer)
                    info->tileSubDiv->tileRenderer->setEnabled(true);
            // isDivided is still true here, so the split test below cannot fire for a tile that
            // has just been hidden.
            sceneObject().setActive(false);
        }
        if (camera) {
            const plat::Vector3 d = camera->transform().position() - Tilecenter;
            const float d2 = glm::dot(d, d);
            if (d2 < tileDivideDistance && !isDivided && currentTileZoom + 1 <= deepestChildZoom())
                placeAndConfigureChilds();
        }
    }

    // Merge test: the parent's box is measured again although the parent object is inactive.
    if (TileSubDiv* parent = parentTileSubDiv.get(); parent && camera) {
        // The children do this for their parent, so the merge distance does not depend on the
        // parent's own update().
        parent->computeTileCenterValue();
        const plat::Vector3 d = camera->transform().position() - parent->Tilecenter;
        // Split and merge use the same threshold with strict comparisons, so a camera exactly at
        // the distance changes nothing.
        if (glm::dot(d, d) > parent->tileDivideDistance) {
            // This releases the running tile too: onReturnToPool() sets isPooled and clears
            // parentTileSubDiv, hence the check right after it. Without a pool the tile is only
            // deactivated, and the drawing switch below then hides it, as the parent no longer has
            // childTiles.
            parent->deleteChilds();
            if (isPooled) return; // this tile went back to its pool with its siblings
        }
    }

    // Drawing switch: the four siblings appear together.
    if (TileSubDiv* parent = parentTileSubDiv.get(); parent && tileRenderer)
        tileRenderer->setEnabled(parent->allChildrenLoaded());
}

void TileSubDiv::placeAndConfigureChilds() {
    KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance();
    if (!config || !tileCoord || isDivided) return;
    const int z = currentTileZoom + 1;
    // Guards the table lookup for lodAdjustement below, also for callers that did not ask
    // deepestChildZoom() first.
    if (z >= static_cast<int>(config->lodLevelPerZoom.size())) return;

    // dx and dy step the column and the row of the tile id. relX repeats dy and relY repeats dx,
    // so the relative X position counts southwards and the relative Y position eastwards; swapping
    // them would misplace two of the quarters.
    struct Quarter {
        int dx, dy, relX, relY;
    };
    // North-west, south-west, north-east, south-east.
    static constexpr std::array<Quarter, 4> kQuarters{
        {{0, 0, 0, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 1, 1, 1}}};

    isDivided = true;
    // Starts with four empty handles, so when a later child fails, deleteChilds() can skip the
    // slots not yet filled.
    childTiles.emplace();
    for (std::size_t i = 0; i < kQuarters.size(); ++i) {
        const Quarter& q = kQuarters[i];
        KaltoTileFactory::TileArgs a;
        // Each id doubles from one zoom to the next: tile x 5, y 7 at zoom 4 gives columns 10 and
        // 11 and rows 14 and 15 at zoom 5.
        a.tile = std::make_shared<GoogleTile>(2 * tileCoord->x + q.dx, 2 * tileCoord->y + q.dy, z);
        a.relativePosX = q.relX;
        a.relativePosY = q.relY;
        a.tileProvider = tileProvider;
        if (elevDisplay) {
            a.refreshNormal = elevDisplay->refreshNormal;
            a.addTrees = elevDisplay->AddTrees;
            a.addMeshCollider = elevDisplay->addMeshCollider;
            a.addBoxCollider = elevDisplay->addBoxCollider;
        }
        a.scale = scale;
        a.lodAdjustement = config->lodLevelPerZoom[static_cast<std::size_t>(z)];
        a.parentTile = &sceneObject();
        // The children hang beside this object and not under it, so switching this object off in
        // update() does not involve them.
        a.sceneParent = sceneObject().parent();
        a.maxAllowedZoom = maxAllowedZoom;
        a.maxImageZoom = maxImageZoom;
        a.name = tileName;
        a.isStarterTile = false;
        KaltoTileInfo* child = KaltoTileFactory::instantiateTile(a);
        if (!child) {
            // Without all four children the split cannot be shown: take it back.
            plat::logErrorF("TileSubDiv: tile {} could not be split", tileCoord->ToString());
            // Releases the children made so far and clears isDivided, so a later update() can try
            // the split again.
            deleteChilds();
            return;
        }
        (*childTiles)[i] = child;
    }
}

void TileSubDiv::deleteChilds() {
    if (childTiles) {
        // The pool is chosen by the children's zoom, one deeper than this tile's, so
        // currentTileZoom must still be the value the split was made with.
        plat::ObjectPool* pool = KaltoFastPools::getTilePool(currentTileZoom + 1, false);
        // The loop runs over a copy, so it stays valid even if childTiles changes while a child is
        // being released.
        const auto children = *childTiles;
        for (const auto& child : children) {
            KaltoTileInfo* info = child.get();
            if (!info) continue;
            if (pool)
                pool->release(&info->sceneObject());
            else
                info->sceneObject().setActive(false);
        }
    }
    isDivided = false;
    childTiles.reset();
    // A tile merged away during its own release stays parked.
    if (!isPooled) sceneObject().setActive(true);
}

void TileSubDiv::onReturnToPool() {
    if (KaltoTileList* list = KaltoTileList::Instance()) list->removeTile(&sceneObject());
    if (tileInfo && tileInfo->imageryDisplay) tileInfo->imageryDisplay->onReturnToPool();
    if (elevDisplay) elevDisplay->onReturnToPool();
    if (tileInfo && tileInfo->vectorLayerDisplay) tileInfo->vectorLayerDisplay->onReturnToPool();
    // Must be set before deleteChilds(), which would otherwise switch this tile back on while it
    // is being parked.
    isPooled = true;
    deleteChilds();
    // The links to the parent are dropped so that a parked tile cannot measure or merge a parent
    // from its former use.
    parentTile.reset();
    parentTileSubDiv.reset();
    childTiles.reset();
    if (tileRenderer) tileRenderer->setEnabled(false);
}
