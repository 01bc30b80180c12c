#include "app/scenes/MapScene.h"

#include "app/KaltoTileRequestSpinnerHandler.h"
#include "app/LoadingMessageRotateSpinner.h"
#include "app/VL_ExecuteNextFrameService.h"
#include "app/VL_attributionDisplayHandler.h"
#include "app/Vallora_AppViewManager.h"
#include "app/scenes/AccountScreens.h"
#include "app/scenes/AirspaceLayer.h"
#include "app/scenes/LinkedServicesScreens.h"
#include "app/scenes/LoadingMessageTemplates.h"
#include "app/scenes/MapGuides.h"
#include "app/scenes/MapKeyboardControls.h"
#include "app/scenes/MapLayers.h"
#include "app/scenes/MapMenus.h"
#include "app/scenes/TileTemplates.h"
#include "app/scenes/TrackPreviewScreen.h"
#include "app/scenes/TrackRecording.h"
#include "app/scenes/TrackScreens.h"
#include "app/scenes/TracksOnTheGlobe.h"
#include "app/scenes/UserTracksView.h"
#include "app/scenes/WeatherAndAvalancheUi.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/camera/KaltoKeepCameraNearOrigin.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoTransformd.h"
#include "engine/imagery/KaltoImageryProcessor.h"
#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "engine/imagery/VL_ImageryReferenceService.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/providers/GeoTiffElevationProvider.h"
#include "engine/providers/ImageryProvider.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/render/FogRender.h"
#include "engine/render/PostProcessDepthSeeTrough.h"
#include "engine/render/VL_UpdateWorldUpVector.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoTileList.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "engine/vectortiles/VL_VectorTileRequestProcessor.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/VL_FastTextMarkerNoOverlapService.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "services/VL_RemoteSettingsService.h"

#include <cmath>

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

// The icon offered to marker callers: a white disc with a dark rim.
std::shared_ptr<plat::Sprite> defaultMarkerSprite() {
    constexpr int kSize = 32;
    auto tex = plat::SpriteTexture::solid(kSize, kSize, 255, 255, 255, 0);
    tex->name = "DefaultMarker";
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - kSize / 2.f,
                        dy = static_cast<float>(y) + 0.5f - kSize / 2.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r > kSize / 2.f) continue;
            std::uint8_t* px =
                &tex->rgba[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4];
            const std::uint8_t v = r > kSize / 2.f - 3.f ? 40 : 255;
            px[0] = px[1] = px[2] = v;
            px[3] = 255;
        }
    return plat::Sprite::create(tex);
}

// What the map layers place on the globe: the features service with the world-space canvas of
// icons and 3D markers, and the declutter pass of text labels.
void buildMapFeatures() {
    plat::SceneObject* obj = plat::SceneObject::create("MapFeatures");
    auto* service = placeService<KaltoMapFeaturesService>(*obj);
    placeService<VL_FastTextMarkerNoOverlapService>(*obj);
    plat::SceneObject* canvasObj = plat::SceneObject::create("MarkersCanvas");
    canvasObj->setLayer(plat::layers::NonBlockingUI);
    auto* canvas = canvasObj->addComponent<plat::Canvas>();
    canvas->setRenderMode(plat::RenderMode::WorldSpace);
    service->canvas = canvas;
    service->defaultMarkerSprite = defaultMarkerSprite();
}

// The map's loading indicators: a small turning ring while tiles download, the download counters
// and the current layer's attribution along the bottom edge. A view of the view manager: its first
// child, which the map hides while other modes cover it.
void buildMapOverlay(plat::SceneObject& view) {
    plat::SceneObject* root = plat::SceneObject::create(kMapOverlayObject, &view);
    auto* canvas = root->addComponent<plat::Canvas>();
    canvas->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);

    auto label = [root](const char* name, plat::Vector2 anchor, plat::ui::TextAnchor align) {
        auto* text = plat::SceneObject::create(name, root)->addComponent<plat::ui::Text>();
        text->setColor({1, 1, 1, 0.9f});
        text->setFontSize(13);
        text->setAlignment(align);
        text->setRaycastTarget(false);
        auto& rect = text->rectTransform();
        rect.setAnchors(anchor, anchor);
        rect.setPivot(anchor);
        rect.setSize({520, 22});
        rect.setAnchoredPosition({anchor.x > 0.5f ? -8.f : 8.f, 6.f});
        return text;
    };
    auto* labels = root->addComponent<VL_attributionDisplayHandler>();
    labels->attributionLabel = label("Attribution", {1, 0}, plat::ui::TextAnchor::LowerRight);
    labels->loadinglabel = label("LoadingLabel", {0, 0}, plat::ui::TextAnchor::LowerLeft);

    plat::SceneObject* spinner = plat::SceneObject::create("TileSpinner", root);
    auto* ring = spinner->addComponent<plat::ui::Image>();
    ring->setSprite(loadingRingSprite());
    ring->setRaycastTarget(false);
    auto& ringRect = ring->rectTransform();
    ringRect.setAnchors({1, 1}, {1, 1});
    ringRect.setSize({28, 28});
    ringRect.setAnchoredPosition({-24, -24});
    spinner->addComponent<LoadingMessageRotateSpinner>();
    root->addComponent<KaltoTileRequestSpinnerHandler>()->spinner = spinner;
    buildClearTracksButton(*root);
}

void build(plat::Scene&) {
    // First, so that everything built after may hand work to the pool: the image cache's reads and
    // writes go through them.
    plat::SceneObject* jobs = plat::SceneObject::create("BackgroundJobs");
    jobs->addComponent<SorvinBackgroundJobsProcessor>();
    jobs->addComponent<SorvinBackgroundJobsCallbackCaller>();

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
    placeService<VL_VectorTileRequestProcessor>(*globe);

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
    // Lines and markers of the see-through layer stay visible behind the mountains.
    auto* seeThrough = placeService<PostProcessDepthSeeTrough>(*camObj);
    seeThrough->depthRange = 0.0001f;
    seeThrough->seeTroughLayer = plat::layerBit(plat::layers::DepthSeeTroughTerrain);
    seeThrough->mainCameraCullingMask =
        plat::kAllLayers & ~plat::layerBit(plat::layers::DepthSeeTroughTerrain);
    camObj->addComponent<VL_UpdateWorldUpVector>();
    rotationTarget->addComponent<FogRender>();

    plat::SceneObject::create("FloatingOrigin")->addComponent<KaltoKeepCameraNearOrigin>();
    plat::SceneObject::create("Keyboard")->addComponent<MapKeyboardControls>();
    buildMapFeatures();
    buildAirspaceLayer();
    buildWeatherAndAvalanche();
    buildTrackRecording();
    buildTracksOnTheGlobe();

    // The remote settings are fetched at the start of the map; the screens open through the view
    // manager. The map's own UI is a view that stays when screens switch and covers nothing.
    placeService<VL_RemoteSettingsService>(*globe);
    auto* views = placeService<Vallora_AppViewManager>(*plat::SceneObject::create("Views"));
    VL_AppView overlay;
    overlay.viewTemplate = kMapsCanvasView;
    overlay.displayOnStart = true;
    overlay.alwaysVisible = true;
    overlay.fullscreen = false;
    views->AppViews.push_back(std::move(overlay));
    buildMapMenus(*views);
    buildAccountScreens(*views);
    buildLinkedServices(*plat::SceneObject::create("LinkedServices"), *views);
    buildTrackPreview(*plat::SceneObject::create("TrackPreview"), *views);
    buildTrackScreens(*views);
    buildMapGuides();
    buildUserTracks(*views);
}

} // namespace

void registerMapScene() {
    registerTileTemplates();
    registerLoadingMessageTemplates();
    registerAirspaceTemplates();
    registerLinkedServiceTemplates();
    registerMapGuideTemplates();
    registerUserTracksTemplates();
    registerTrackPreviewTemplates();
    plat::registerTemplate(kMapsCanvasView, buildMapOverlay);
    plat::registerScene(kMapScene, build);
}

} // namespace vallora
