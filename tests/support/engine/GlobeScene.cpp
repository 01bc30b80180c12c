#include "tests/support/engine/GlobeScene.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "app/scenes/TileTemplates.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoVector3dHelper.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/geo/VL_Location.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/providers/OSMImageryProvider.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "engine/tiles/TileProvider.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace vtest {

GlobeScene::GlobeScene(SceneHarness& h, GlobeSettings s) : harness(h) {
    vallora::registerTileTemplates();
    // The request queues are process-wide: requests of an earlier test's tiles must not wait ahead.
    RequestStack::clear();
    h.world().screen().width = 320;
    h.world().screen().height = 240;
    root = plat::SceneObject::create("Globe");
    root->addComponent<KaltoTilePositionUpdater>();
    root->addComponent<VL_ExecuteNextFrameService>();
    auto* multi = plat::SceneObject::create("Provider")->addComponent<MultiDataProvider>();
    imagery = plat::SceneObject::create("Imagery")->addComponent<OSMImageryProvider>();
    imagery->maxZoom = s.imageryMaxZoom;
    multi->imageryProvider = imagery;
    multi->ElevationResolution = s.terrainRes + 1;
    multi->LoadImagery = s.loadImagery;
    provider = multi;
    config = root->addComponent<KaltoGeneralConfiguration>();
    config->maxTerrainZoom = s.maxTerrainZoom;
    config->maxImageZoom = s.maxImageZoom;
    config->terrainRes = s.terrainRes;
    config->lodLevel = s.lodLevel;
    const int entries = s.lodEntries >= 0 ? s.lodEntries : s.maxImageZoom + 1;
    config->lodLevelPerZoom.assign(static_cast<std::size_t>(entries), s.lodLevelPerZoom);
    config->initialTileCoord = s.starter ? s.starter : std::make_shared<GoogleTile>(0, 0, 0);
    config->processTerrainTilesInBackground = s.terrainInBackground;
    if (s.withCamera) {
        auto* camObj = plat::SceneObject::create("Main Camera");
        camObj->setTag("MainCamera");
        camera = camObj->addComponent<plat::Camera>();
        camera->setNearClipPlane(10.f);
        camera->setFarClipPlane(100000000.f);
        placeCamera(46, 2.5, 8000000);
    }
}

std::vector<TileSubDiv*> GlobeScene::liveTiles() const {
    std::vector<TileSubDiv*> out;
    for (TileSubDiv* t : harness.world().findObjectsOfType<TileSubDiv>(true))
        if (t->isInitDone() && !t->isPooled) out.push_back(t);
    return out;
}

TileSubDiv* GlobeScene::starter() const {
    for (TileSubDiv* t : liveTiles())
        if (t->isFirstStarterTile) return t;
    return nullptr;
}

bool GlobeScene::drawn(const TileSubDiv& t) {
    return t.sceneObject().activeInHierarchy() && t.tileRenderer && t.tileRenderer->enabled();
}

Vector3d GlobeScene::enginePosition(double lat, double lng, double altitude) const {
    VL_Location at(static_cast<float>(lat), static_cast<float>(lng), static_cast<float>(altitude));
    return config->globePosition + KaltoCoordinatesConverter::KaltoLocation2CartesianCoords(at);
}

void GlobeScene::placeCamera(double lat, double lng, double altitude) {
    if (!camera) return;
    const Vector3d p = enginePosition(lat, lng, altitude);
    const Vector3d down = glm::normalize(config->globePosition - p);
    camera->transform().setPosition(KaltoVector3dHelper::toFloatVector(p));
    camera->transform().setRotation(
        plat::lookRotation(KaltoVector3dHelper::toFloatVector(down), plat::vec::forward));
}

} // namespace vtest
