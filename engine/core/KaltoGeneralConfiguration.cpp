#include "engine/core/KaltoGeneralConfiguration.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "engine/render/KaltoShaderGlobals.h"
#include "engine/tiles/KaltoTileFactory.h"
#include "engine/tiles/TileProvider.h"
#include "platform/text/NumberText.h"

void KaltoGeneralConfiguration::awake() {
    // Every number and date text of the program already goes through platform/text, which ignores
    // the locale; this also makes any library that formats through the C or C++ locale write
    // decimal points, on every thread.
    plat::useCultureFreeProcessLocale();
    KaltoShaderGlobals::setGlobalInt("_VL_EnableARMode", 0);
}

void KaltoGeneralConfiguration::start() {
    VL_ExecuteNextFrameService* runner = VL_ExecuteNextFrameService::Instance();
    if (!runner) return; // duplicate runners in the scene, already logged
    runner->executeNextFrame([self = plat::Handle<KaltoGeneralConfiguration>(this)] {
        if (self) self->createStarterTile();
    });
}

void KaltoGeneralConfiguration::createStarterTile() {
    KaltoTileFactory::TileArgs args;
    args.tile = initialTileCoord;
    args.relativePosX = 0;
    args.relativePosY = 0;
    args.tileProvider = world().findObjectOfType<TileProvider>();
    args.refreshNormal = refreshNormal;
    args.addTrees = AddTrees;
    args.addMeshCollider = addMeshCollider;
    args.addBoxCollider = addBoxCollider;
    args.scale = scale;
    args.lodAdjustement = lodLevel;
    args.parentTile = nullptr;
    args.sceneParent = &sceneObject();
    args.maxAllowedZoom = maxTerrainZoom;
    args.maxImageZoom = maxImageZoom;
    args.name = kStarterTileName;
    args.isStarterTile = true;
    KaltoTileFactory::instantiateTile(args);
}
