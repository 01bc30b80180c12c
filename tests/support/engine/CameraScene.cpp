#include "tests/support/engine/CameraScene.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "engine/camera/KaltoKeepCameraNearOrigin.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoTransformd.h"
#include "engine/core/KaltoVector3dHelper.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/geo/VL_Location.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/tiles/KaltoTerrainRayCast.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/KaltoTileList.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/engine/TileFixtures.h"

#include <glm/gtc/quaternion.hpp>

namespace vtest {

CameraScene::CameraScene(SceneHarness& h, CameraSceneOptions o) : harness(h), fingers(h) {
    h.world().screen().width = o.width;
    h.world().screen().height = o.height;
    plat::World::AwakeBatch batch(h.world());
    plat::SceneObject* globe = plat::SceneObject::create("Globe");
    config = globe->addComponent<KaltoGeneralConfiguration>();
    globe->addComponent<KaltoTilePositionUpdater>();
    plat::SceneObject* ellipsoidTarget = plat::SceneObject::create("EllipsoidTarget");
    ellipsoidTarget->addComponent<KaltoTransformd>();
    plat::SceneObject* rotationTarget = plat::SceneObject::create("RotationTarget", ellipsoidTarget);
    plat::SceneObject* camObj = plat::SceneObject::create("Main Camera", rotationTarget);
    camObj->setTag("MainCamera");
    camObj->transform().setLocalRotation(plat::angleAxis(90.f, plat::vec::right));
    camera = camObj->addComponent<plat::Camera>();
    earth = camObj->addComponent<KaltoEarthCamera>();
    earth->useTouchScreen = o.touchScreen;
    if (o.floatingOrigin)
        origin = plat::SceneObject::create("FloatingOrigin")->addComponent<KaltoKeepCameraNearOrigin>();
}

plat::Vector2 CameraScene::screenCentre() const {
    return plat::Vector2(static_cast<float>(harness.world().screen().width) * 0.5f,
                         static_cast<float>(harness.world().screen().height) * 0.5f);
}

Vector3d CameraScene::enginePosition(double lat, double lng, double altitude) const {
    VL_Location at(static_cast<float>(lat), static_cast<float>(lng), static_cast<float>(altitude));
    return config->globePosition + KaltoCoordinatesConverter::KaltoLocation2CartesianCoords(at);
}

plat::Vector2 CameraScene::latLngOf(const Vector3d& engine) const {
    return KaltoCoordinatesConverter::cartesian2GeodeticLatLng(engine - config->globePosition);
}

std::optional<Vector3d> CameraScene::ellipsoidUnder(plat::Vector2 screen, double altitude) const {
    const plat::Ray ray = camera->screenPointToRay(screen);
    const Vector3d from = KaltoVector3dHelper::toDoubleVector(ray.origin);
    Vector3d hit;
    if (!KaltoTerrainRayCast::RayEllispoid(from - config->globePosition, ray.direction, hit, altitude))
        return std::nullopt;
    return from + hit;
}

plat::SceneObject* CameraScene::addPlateau(double lat, double lng, float size, float height, int cells) {
    const Vector3d centre = KaltoCoordinatesConverter::geodeticLatLng2Cartesian(lat, lng);
    const Vector3d up = glm::normalize(centre);
    const Vector3d east = glm::normalize(glm::cross(up, Vector3d(0, 0, 1)));
    const Vector3d north = glm::cross(east, up);
    const glm::dmat3 basis(east, up, north);
    const Vector3d southWest = centre + up * static_cast<double>(height) - (east + north) * (size * 0.5);

    plat::SceneObject* tile = plat::SceneObject::create("Plateau");
    tile->transform().setRotation(plat::Quaternion(glm::quat_cast(glm::mat3(basis))));
    auto* info = tile->addComponent<KaltoTileInfo>();
    auto* elevation = tile->addComponent<KaltoElevationDisplay>();
    elevation->elevationLoaded = true;
    info->kaltoElevationDisplay = elevation;
    tile->addComponent<plat::MeshRenderer>(engine::gridMesh(cells, size, engine::flat), nullptr);
    tile->addComponent<KaltoTilePosition>()->setPosition(southWest.x, southWest.y, southWest.z);
    KaltoTileList::Instance()->addTile(tile);
    return tile;
}

} // namespace vtest
