/*
 * Turns a TileArgs into a running tile in three stages: take an object from the pool for its zoom,
 * overwrite the settings on its components, then initialise those components. Pooled objects are
 * reused, so a setting skipped here could keep the value of an earlier tile. Every failure returns
 * null, so callers must check the result.
 */
#include "engine/tiles/KaltoTileFactory.h"

#include "engine/imagery/ImageryDisplay.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoFastPools.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileSubDiv.h"
#include "layers/VL_VectorLayerDisplay.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/SceneObject.h"

KaltoTileInfo* KaltoTileFactory::instantiateTile(const TileArgs& args) {
    if (!args.tile) {
        plat::logErrorF("KaltoTileFactory: no tile id for \"{}\"", args.name);
        return nullptr;
    }
    plat::ObjectPool* pool = KaltoFastPools::getTilePool(args.tile->z, args.isStarterTile);
    if (!pool) {
        plat::logErrorF("KaltoTileFactory: no tile pool serves zoom {} (tile {}, \"{}\")", args.tile->z,
                        args.tile->ToString(), args.name);
        return nullptr;
    }
    plat::SceneObject* obj = pool->take(args.sceneParent);
    if (!obj) return nullptr; // unknown template, logged by the pool
    KaltoTileInfo* info = obj->getComponent<KaltoTileInfo>();
    // The imagery and vector layer displays are optional: their absence is not an error, and their
    // init is skipped below.
    if (!info || !info->kaltoElevationDisplay || !info->tileSubDiv) {
        plat::logErrorF("KaltoTileFactory: template \"{}\" lacks the tile components", pool->templateName());
        // The caller gets only null and could not return the object itself, so it goes back to the
        // pool here.
        pool->release(obj);
        return nullptr;
    }

    info->tileCoord = args.tile;
    info->tileProvider = args.tileProvider;
    info->relativePosX = args.relativePosX;
    info->relativePosY = args.relativePosY;
    info->scale = args.scale;

    KaltoElevationDisplay* elev = info->kaltoElevationDisplay;
    elev->tileProvider = args.tileProvider;
    elev->refreshNormal = args.refreshNormal;
    elev->AddTrees = args.addTrees;
    elev->addMeshCollider = args.addMeshCollider;
    elev->addBoxCollider = args.addBoxCollider;

    TileSubDiv* node = info->tileSubDiv;
    node->parentTile = args.parentTile;
    node->isFirstStarterTile = args.isStarterTile;
    node->lodAdjustement = args.lodAdjustement;
    node->tileName = args.name;
    node->maxAllowedZoom = args.maxAllowedZoom;
    node->maxImageZoom = args.maxImageZoom;
    node->scale = args.scale;

    // Clears what an earlier use may have left. Position is not set here.
    obj->transform().setLocalRotation(plat::identityQuat());
    obj->transform().setLocalScale(plat::vec::one);

    // init() takes no arguments, so all settings must be in the components before the first of
    // these calls.
    if (info->imageryDisplay) info->imageryDisplay->init();
    elev->init();
    node->init();
    if (info->vectorLayerDisplay) info->vectorLayerDisplay->init();
    return info;
}
