#include "engine/camera/KaltoEarthCamera.h"

#include "ar/VL_ARCtrl.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoTransformd.h"
#include "engine/core/KaltoVector3dHelper.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/geo/KaltoWGS84Ellipsoid.h"
#include "engine/geo/VL_Location.h"
#include "engine/tiles/KaltoTerrainRayCast.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

namespace {

// The truncated degree factor the camera's latitude radius has always used.
constexpr double kDegToRadTruncated = 0.01745329;
constexpr float kReanchorBelowZoom = 15000.f;
constexpr float kReanchorRayDistance = 20000.f;

// The input also reports, for one frame, the fingers just lifted; they are not down.
int fingersDown(const plat::Input& input) {
    int n = 0;
    for (const plat::Touch& t : input.touches())
        if (t.phase != plat::TouchPhase::Ended && t.phase != plat::TouchPhase::Canceled) ++n;
    return n;
}

} // namespace

// ---------------------------------------------------------------- start and frame

void KaltoEarthCamera::start() {
    // No touch platform here forces touch gestures on; the scene may ask for them.
    nonBlockingUI = plat::layerFromName("NonBlockingUI");
    cam = plat::Camera::main(world());
    plat::SceneObject* pivot = sceneObject().parent();
    plat::SceneObject* anchor = pivot ? pivot->parent() : nullptr;
    KaltoTransformd* anchorPose = anchor ? anchor->getComponent<KaltoTransformd>() : nullptr;
    if (!anchorPose) {
        plat::logError(
            "KaltoEarthCamera: the camera must sit under a rotation target under an ellipsoid target "
            "carrying a KaltoTransformd");
        return;
    }
    rotationTarget = pivot;
    ellipsoidTarget = anchor;
    ellipsoidTargetTransformd = anchorPose;
    if (KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance())
        KaltoWorldCenter = &config->sceneObject();
    rigReady_ = true;

    float lat = plat::Preferences::getFloat(kLastLatKey, kDefaultLat);
    float lng = plat::Preferences::getFloat(kLastLngKey, kDefaultLng);
    // A damaged store must not leave the view at a place that is no place.
    if (!std::isfinite(lat) || !std::isfinite(lng)) {
        lat = kDefaultLat;
        lng = kDefaultLng;
    }
    centerCamOnLatLng(lat, lng, true);

    float zoom = kDefaultZoom;
    if (plat::Preferences::hasKey(kLastZoomKey)) {
        const float stored = plat::Preferences::getFloat(kLastZoomKey, kDefaultZoom);
        // An infinite zoom puts the camera nowhere as surely as NaN does.
        zoom = std::isfinite(stored) ? std::max(stored, kMinRestoredZoom) : kDefaultZoom;
    }
    setZoom(zoom);
    switch2SkyBoxMode();
}

void KaltoEarthCamera::update() {
    if (!rigReady_ || !target() || !rotationTarget) return;
    const plat::Input& input = world().input();

    if (!touchOverBlockingUI()) {
        fingerCountOnLastFrame = fingerCount;
        fingerOnScreenLastFrame = fingerOnScreen;
        fingerCount = fingersDown(input);
        fingerOnScreen = fingerCount > 0;

        if (cameraMode == KaltoCameraMode::Free) {
            if (fingerCountOnLastFrame == 0 && fingerCount == 1)
                ellipsoidClickedPointAltDelta = getAltitudeOfClickedPoint();
            pointerPickAndDrag();
        }

        VL_ARCtrl* ar = VL_ARCtrl::Instance();
        if (!ar || !ar->enableFirstPerson) surfaceClipping();

        const float zoom = getZoom();
        raycastDistance = 300000.f + 499700000.f * plat::clamp01(zoom / maxZoomDistance);
        zoomSpeed = zoom / requiredHeightForMaxZoomSpeed * maxZoomSpeed;
        zoomGesture();

        // The device attitude drives the first-person view (camera modes); otherwise the gestures.
        if (!fpv) {
            world().input().setGyroEnabled(false);
            rotationGestures();
        }

        if (plat::Camera* c = cam.get()) {
            const float z = getZoom();
            c->setNearClipPlane(z / 100.f + 10.f);
            c->setFarClipPlane(500000.f + 10500000.f * plat::clamp01(z / maxZoomDistance));
        }
    }
    lastCameraMode = cameraMode;
    storePosition();
    if (Locked2D) setCameraXRotation(0);
}

bool KaltoEarthCamera::touchOverBlockingUI() const {
    const plat::Input& input = world().input();
    if (fingersDown(input) < 1) return false;
    plat::EventSystem* events = plat::EventSystem::find(world());
    if (!events || !events->isPointerOverUI()) return false;
    for (const plat::RaycastResult& hit : events->raycastAll(input.firstFingerPosition()))
        if (hit.layer != nonBlockingUI) return true;
    return false;
}

void KaltoEarthCamera::pointerPickAndDrag() {
    mouseRayHit = KaltoTerrainRayCast::RayCastEllipsoidFromMousePos(
        raycastDistance, ellipsoidHitPoint, cam.get(), globePosition(), ellipsoidClickedPointAltDelta);
    computeLatLngAtCoords(ellipsoidHitPoint, angleY1, angleX1);
    if (!fingerOnScreenLastFrame || fingerCountOnLastFrame > 1 || cameraMode != lastCameraMode) {
        lastAngleY1 = angleY1;
        lastAngleX1 = angleX1;
    }
    if (fingerCount != 1) return;
    if ((useTouchScreen || world().input().mouseButton(0)) && mouseRayHit) {
        const double a = lastAngleY1 - angleY1;
        const double b = lastAngleX1 - angleX1;
        centerCamOnLatLng(currentAngleY + a, currentAngleX + b, true);
        camRotationTargetPosUpdated = false;
    } else {
        lastAngleY1 = angleY1;
        lastAngleX1 = angleX1;
    }
}

void KaltoEarthCamera::surfaceClipping() {
    if (fingerCount != 1 && !camRotationTargetPosUpdated && getZoom() < kReanchorBelowZoom &&
        cameraMode != KaltoCameraMode::Follow && cameraMode != KaltoCameraMode::FollowHeading) {
        Vector3d hit;
        if (KaltoTerrainRayCast::RayCastTerrainEllipsoidFromScreenCenter(kReanchorRayDistance, hit, cam.get(),
                                                                         globePosition())) {
            double lat = 0, lng = 0;
            computeLatLngAtCoords(hit, lat, lng);
            lat = KaltoCoordinatesConverter::geocentricToGeodeticLat(lat);
            plat::Transform* camT = cameraTransform();
            const plat::Vector3 camPos = camT->position();
            centerCamOnLatLng(lat, lng, false);
            clipToEllipsoid();
            rotationTarget->transform().setPosition(KaltoVector3dHelper::toFloatVector(hit));
            // The camera keeps its place while the pivot moves under it.
            camT->setPosition(camPos);
            camRotationTargetPosUpdated = true;
        }
    }
    clipToEllipsoid();
}

void KaltoEarthCamera::clipToEllipsoid() {
    KaltoTransformd* t = target();
    const double lat = KaltoCoordinatesConverter::geocentricToGeodeticLat(currentAngleY) * kDegToRadTruncated;
    const double r = KaltoWGS84Ellipsoid::getEarthRadiusAtLat(lat);
    const Vector3d c = globePosition();
    const Vector3d toCentre = c - t->position();
    const double len = glm::length(toCentre);
    if (!(len > 0.0)) return;
    t->setPosition(c - toCentre / len * r);
}

void KaltoEarthCamera::zoomGesture() {
    plat::Transform* camT = cameraTransform();
    plat::Vector3 local = camT->localPosition();
    const plat::Input& input = world().input();
    if (useTouchScreen) {
        const float p = input.pinchScale();
        const float f = p < 0.5f ? -0.5f : std::min(p, 1.5f) - 1.f;
        local.y -= f * local.y;
    } else {
        local.y -= zoomSpeed * input.mouseScrollDelta().y * kWheelUnitsPerNotch;
    }
    if (local.y > maxZoomDistance)
        local.y = maxZoomDistance;
    else if (local.y < minZoomDistance)
        local.y = minZoomDistance;
    camT->setLocalPosition(local);
}

void KaltoEarthCamera::rotationGestures() {
    const plat::Input& input = world().input();
    plat::Transform* camT = cameraTransform();
    const plat::Vector3 up = KaltoVector3dHelper::toFloatVector(target()->up());
    if (useTouchScreen) {
        if (fingersDown(input) >= 2) {
            const float tilt = -(rotationSpeed * input.meanFingerMovement().y);
            turnRotationTarget(camT->right(), tilt);
            currentTiltAngle += tilt;
        }
        const float twist = input.twistAngle();
        turnRotationTarget(up, twist);
        currentBearing += twist;
    } else if (input.mouseButton(1)) {
        const float tilt = -(rotationSpeed * input.mouseDelta().y);
        turnRotationTarget(camT->right(), tilt);
        currentTiltAngle += tilt;
        const float turn = rotationSpeed * input.mouseDelta().x;
        turnRotationTarget(up, turn);
        currentBearing += turn;
    }

    negativeLimit = -90.f * plat::clamp01(1.f - getZoom() / 400000.f);
    if (limitRotation) {
        const plat::Transform& rt = rotationTarget->transform();
        const float t =
            static_cast<float>(AngleSigned(target()->up(), KaltoVector3dHelper::toDoubleVector(rt.up()),
                                           KaltoVector3dHelper::toDoubleVector(rt.right())));
        if (t > 0.f) {
            turnRotationTarget(camT->right(), -t);
            currentTiltAngle += -t;
        } else if (negativeLimit - t > 0.f) {
            turnRotationTarget(camT->right(), negativeLimit - t);
            currentTiltAngle += negativeLimit - t;
        }
    }
}

void KaltoEarthCamera::storePosition() const {
    const auto lat = static_cast<float>(currentAngleY);
    const auto lng = static_cast<float>(wrapLongitude(currentAngleX));
    const float zoom = getZoom();
    // A view that went non-finite is not a place to come back to: the last sound one stays stored.
    if (!std::isfinite(lat) || !std::isfinite(lng) || !std::isfinite(zoom)) return;
    plat::Preferences::setFloat(kLastLatKey, lat);
    plat::Preferences::setFloat(kLastLngKey, lng);
    plat::Preferences::setFloat(kLastZoomKey, zoom);
}

void KaltoEarthCamera::onPreRender(plat::Component& camera) {
    if (&camera != cam.get()) return;
    VL_ARCtrl* ar = VL_ARCtrl::Instance();
    if (!ar || !ar->enableFirstPerson) {
        resetProjectionMatrix();
        return;
    }
    ar->syncFovAndAspectRatio();
    setProjectionMatrix(ar->physicalCameraProjectionMatrix);
}

// ---------------------------------------------------------------- placing

void KaltoEarthCamera::setCoords(const VL_Location& coords) {
    centerCamOnLatLng(coords.lat, coords.lng, false);
}

void KaltoEarthCamera::centerCamOnLatLng(double lat, double lng, bool useGeoCentricLat) {
    KaltoTransformd* t = target();
    if (!t) return;
    if (!useGeoCentricLat) lat = KaltoCoordinatesConverter::geodeticToGeocentricLat(lat);
    const Vector3d c = globePosition();
    if (-86.0 < lat && lat < 86.0) {
        t->RotateAround(c, t->right(), lat - currentAngleY);
        currentAngleY = lat;
    }
    Vector3d polar(0.0, 0.0, -1.0);
    if (plat::SceneObject* centre = KaltoWorldCenter.get())
        polar = -KaltoVector3dHelper::toDoubleVector(centre->transform().forward());
    t->RotateAround(c, polar, lng - currentAngleX);
    currentAngleX = lng;
}

void KaltoEarthCamera::setRotationTargetAltitude(float altitude) {
    if (plat::SceneObject* rt = rotationTarget.get()) rt->transform().setLocalPosition({0.f, altitude, 0.f});
}

void KaltoEarthCamera::setZoom(float altitude) {
    cameraTransform()->setLocalPosition({0.f, altitude, 0.f});
}

void KaltoEarthCamera::setBearing(float Bearing) {
    if (!target()) return;
    turnRotationTarget(KaltoVector3dHelper::toFloatVector(target()->up()), Bearing - currentBearing);
    currentBearing = Bearing;
}

void KaltoEarthCamera::setCameraXRotation(float angle) {
    turnRotationTarget(cameraTransform()->right(), angle - currentTiltAngle);
    currentTiltAngle = angle;
}

void KaltoEarthCamera::headNorth() {
    fingerOnScreen = false;
    fingerCount = 0;
    fingerCountOnLastFrame = 0;
    setBearing(0);
}

void KaltoEarthCamera::centerCamOnClickedPoint() {
    if (world().input().mouseButton(0) && mouseRayHit) centerCamOnLatLng(angleY1, angleX1, true);
}

void KaltoEarthCamera::turnRotationTarget(const plat::Vector3& axis, float degrees) {
    plat::SceneObject* rt = rotationTarget.get();
    if (!rt || degrees == 0.f) return;
    rt->transform().rotate(axis, degrees, plat::Space::World);
}

// ---------------------------------------------------------------- reading

plat::Transform* KaltoEarthCamera::cameraTransform() const {
    return &transform();
}

Vector3d KaltoEarthCamera::globePosition() const {
    KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance();
    return config ? config->globePosition : Vector3d(0.0);
}

float KaltoEarthCamera::getLat() const {
    return static_cast<float>(KaltoCoordinatesConverter::geocentricToGeodeticLat(currentAngleY));
}

float KaltoEarthCamera::getLng() const {
    return static_cast<float>(wrapLongitude(currentAngleX));
}

float KaltoEarthCamera::getZoom() const {
    return transform().localPosition().y;
}

float KaltoEarthCamera::getRotationTargetAltitude() const {
    plat::SceneObject* rt = rotationTarget.get();
    return rt ? rt->transform().localPosition().y : 0.f;
}

plat::Vector3 KaltoEarthCamera::getRotationTargetWorldPos() const {
    plat::SceneObject* rt = rotationTarget.get();
    return rt ? rt->transform().position() : plat::Vector3(0.f);
}

plat::Transform* KaltoEarthCamera::getRotationTargetTransform() const {
    plat::SceneObject* rt = rotationTarget.get();
    return rt ? &rt->transform() : nullptr;
}

plat::Transform* KaltoEarthCamera::getEllipsoidTargetTransform() const {
    plat::SceneObject* et = ellipsoidTarget.get();
    return et ? &et->transform() : nullptr;
}

std::shared_ptr<VL_Location> KaltoEarthCamera::getCameraTargetLocation() const {
    return std::make_shared<VL_Location>(getLat(), getLng(), getRotationTargetAltitude(), plat::DateTime());
}

void KaltoEarthCamera::computeLatLngAtCoords(const Vector3d& point, double& lat, double& lng) const {
    const Vector3d c = globePosition();
    const Vector3d r = target() ? target()->right() : Vector3d(1.0, 0.0, 0.0);
    const double s = r.x >= 0.0 ? 1.0 : -1.0;
    const Vector3d v = c - point;
    lat = AngleSigned(Vector3d(0.0, -s, 0.0), KaltoVector3dHelper::ProjectOnPlane(v, r), r);
    lng = AngleSigned(Vector3d(0.0, -1.0, 0.0), v, Vector3d(0.0, 0.0, -1.0));
}

std::shared_ptr<VL_Location> KaltoEarthCamera::computeLocationAtCoords(const Vector3d& hitpoint) const {
    // The geodetic latitude of the point itself. The angle of the view's meridian plane would be off
    // for points east or west of the view centre (about 3.7 km at 2.75 degrees of longitude).
    return KaltoCoordinatesConverter::cartesian2KaltoLocation(hitpoint - globePosition());
}

double KaltoEarthCamera::getAltitudeOfClickedPoint() {
    Vector3d hit;
    mouseRayHit = KaltoTerrainRayCast::RayCastTerrainEllipsoidFromMousePos(raycastDistance, hit, cam.get(),
                                                                           globePosition());
    // Without terrain under the finger the drag grabs the ellipsoid itself: measuring from the
    // engine origin would raise it to about the camera's height and leave the drag inert.
    if (!mouseRayHit) return 0.0;
    const double lat = KaltoCoordinatesConverter::geocentricToGeodeticLat(currentAngleY) * kDegToRadTruncated;
    return glm::length(hit - globePosition()) - KaltoWGS84Ellipsoid::getEarthRadiusAtLat(lat);
}

double KaltoEarthCamera::AngleSigned(const Vector3d& v1, const Vector3d& v2, const Vector3d& n) {
    return std::atan2(glm::dot(n, glm::cross(v1, v2)), glm::dot(v1, v2)) * 57.29578;
}

double KaltoEarthCamera::wrapLongitude(double lng) {
    if (!std::isfinite(lng)) return lng;
    double w = std::fmod(lng, 360.0);
    if (w > 180.0) w -= 360.0;
    if (w <= -180.0) w += 360.0;
    return w;
}

double KaltoEarthCamera::longitudeDifference(double from, double to) {
    return wrapLongitude(to - from);
}

void KaltoEarthCamera::recenterCameraOnOrigin(const plat::Vector3& pos) {
    KaltoTransformd* t = target();
    if (!t) return;
    t->setPosition(t->position() - KaltoVector3dHelper::toDoubleVector(pos));
}

// ---------------------------------------------------------------- render settings

void KaltoEarthCamera::switch2SkyBoxMode() {
    if (plat::SceneObject* sky = SkyboxCamera.get()) sky->setActive(true);
    if (plat::Camera* c = cam.get()) c->setClearFlags(plat::CameraClearFlags::DepthOnly);
}

void KaltoEarthCamera::setAspectRatio(float aspectRatio) {
    if (plat::Camera* c = cam.get()) c->setAspect(aspectRatio);
}

void KaltoEarthCamera::setProjectionMatrix(const plat::Matrix4x4& projectionMatrix) {
    if (plat::Camera* c = cam.get()) c->setProjectionMatrix(projectionMatrix);
}

void KaltoEarthCamera::resetProjectionMatrix() {
    if (plat::Camera* c = cam.get()) c->resetProjectionMatrix();
}
