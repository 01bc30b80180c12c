#include "app/scenes/MapScene.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "app/scenes/MapKeyboardControls.h"
#include "app/scenes/TileTemplates.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/camera/KaltoKeepCameraNearOrigin.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoTransformd.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/providers/OSMImageryProvider.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoTileList.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace vallora {
namespace {

// Terrain is downloaded down to zoom 13 and imagery to zoom 19: seven pools of 64 down to 1 cell.
constexpr int kMaxTerrainZoom = 13;
constexpr int kMaxImageZoom = 19;
constexpr int kTerrainRes = 64;
constexpr float kDetailPerZoom = 2.f;

void build(plat::Scene&) {
    plat::SceneObject* globe = plat::SceneObject::create("Globe");
    // The updater comes first: every positioned object subscribes to it when created.
    globe->addComponent<KaltoTilePositionUpdater>();
    auto* config = placeService<KaltoGeneralConfiguration>(*globe);
    config->initialTileCoord = std::make_shared<GoogleTile>(0, 0, 0);
    config->maxTerrainZoom = kMaxTerrainZoom;
    config->maxImageZoom = kMaxImageZoom;
    config->terrainRes = kTerrainRes;
    config->lodLevel = 1.f;
    config->lodLevelPerZoom.assign(kMaxImageZoom + 1, kDetailPerZoom);
    placeService<VL_ExecuteNextFrameService>(*globe);
    placeService<KaltoTileList>(*globe);
    // The tile provider joins an imagery layer (whose deepest zoom bounds the quadtree) and the
    // elevation source; tiles request neither yet.
    auto* provider = plat::SceneObject::create("TileProvider")->addComponent<MultiDataProvider>();
    provider->ElevationResolution = kTerrainRes + 1;
    auto* imagery = plat::SceneObject::create("CycleMap")->addComponent<OSMImageryProvider>();
    imagery->maxZoom = kMaxImageZoom;
    provider->imageryProvider = imagery;

    // The sky is drawn first by a camera of its own; the globe camera then clears only depth.
    plat::SceneObject* skyObj = plat::SceneObject::create("SkyboxCamera");
    auto* sky = skyObj->addComponent<plat::Camera>();
    sky->setDepth(-1.f);
    sky->setClearFlags(plat::CameraClearFlags::Skybox);
    sky->setCullingMask(0);

    plat::SceneObject* ellipsoidTarget = plat::SceneObject::create("EllipsoidTarget");
    ellipsoidTarget->addComponent<KaltoTransformd>();
    plat::SceneObject* rotationTarget = plat::SceneObject::create("RotationTarget", ellipsoidTarget);
    plat::SceneObject* camObj = plat::SceneObject::create("Main Camera", rotationTarget);
    camObj->setTag("MainCamera");
    camObj->transform().setLocalRotation(plat::angleAxis(90.f, plat::vec::right));
    camObj->addComponent<plat::Camera>();
    auto* earth = placeService<KaltoEarthCamera>(*camObj);
    earth->SkyboxCamera = skyObj;

    plat::SceneObject::create("FloatingOrigin")->addComponent<KaltoKeepCameraNearOrigin>();
    plat::SceneObject::create("Keyboard")->addComponent<MapKeyboardControls>();
}

} // namespace

void registerMapScene() {
    registerTileTemplates();
    plat::registerScene(kMapScene, build);
}

} // namespace vallora
