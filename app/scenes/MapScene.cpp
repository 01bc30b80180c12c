#include "app/scenes/MapScene.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "app/scenes/MapKeyboardControls.h"
#include "app/scenes/MapLayers.h"
#include "app/scenes/TileTemplates.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/camera/KaltoKeepCameraNearOrigin.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoTransformd.h"
#include "engine/imagery/KaltoImageryProcessor.h"
#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "engine/imagery/VL_ImageryReferenceService.h"
#include "engine/providers/GeoTiffElevationProvider.h"
#include "engine/providers/ImageryProvider.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoTileList.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"

namespace vallora {
namespace {

// Terrain is downloaded down to zoom 13 (the terrain server's deepest) and imagery to zoom 19 (the
// deepest layer's): seven pools of 64 down to 1 cell. A tile splits while the camera is nearer than
// twice its size, which reaches zoom 15 at 2,000 m above the ground and zoom 19 near it.
constexpr int kMaxTerrainZoom = 13;
constexpr int kMaxImageZoom = kDeepestLayerZoom;
constexpr int kTerrainRes = 64;
constexpr float kDetailPerZoom = 2.f;

// What a tile shows where its imagery could not be downloaded: a plain grey.
std::shared_ptr<plat::Texture> errorImage() {
    constexpr int kSize = 8;
    auto t = std::make_shared<plat::Texture>(kSize, kSize);
    t->name = "ImageryErrorImage";
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            t->setPixel(x, y, plat::Color{0.55f, 0.56f, 0.58f, 1.f});
    t->setWrapMode(plat::WrapMode::Clamp);
    return t;
}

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
    // The tile provider joins the current imagery layer (whose deepest zoom bounds the quadtree)
    // and the elevation source.
    plat::SceneObject* providerObj = plat::SceneObject::create("TileProvider");
    auto* provider = providerObj->addComponent<MultiDataProvider>();
    provider->ElevationResolution = kTerrainRes + 1;
    provider->elevationProvider = buildElevationSource(*providerObj);
    const std::vector<ImageryProvider*> layers =
        buildImageryLayers(*plat::SceneObject::create("ImageryLayers"));
    provider->imageryProvider = layers.front();
    auto* switcher = placeService<KaltoImageryProviderSwitcher>(*globe);
    switcher->multiProvider = provider;
    for (ImageryProvider* layer : layers)
        switcher->imageryProviders.emplace_back(layer);
    globe->addComponent<VL_ImageryReferenceService>();
    placeService<KaltoImageryProcessor>(*globe)->errorImage = errorImage();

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
