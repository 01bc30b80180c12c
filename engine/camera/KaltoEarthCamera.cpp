/*
 * Steers the view over the globe with a three-level rig: an anchor turns round the globe's centre,
 * a pivot under it holds height, bearing and tilt, and the camera's local y is the zoom. start()
 * checks the rig and restores the stored view; without a rig update() does nothing. Each update()
 * reads the fingers, then drags, re-anchors, zooms, rotates and follows, and stores the view.
 * currentAngleY (geocentric latitude) and currentAngleX (unwrapped longitude) describe where the
 * anchor stands. centerCamOnLatLng() turns the anchor by the difference to them, so angles and
 * anchor must change together.
 */
#include "engine/camera/KaltoEarthCamera.h"

#include "app/VLK_MapLoadingMonitor.h"
#include "ar/VL_ARCtrl.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoTransformd.h"
#include "engine/core/KaltoVector3dHelper.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/geo/KaltoGeoBounds.h"
#include "engine/geo/KaltoWGS84Ellipsoid.h"
#include "engine/geo/VL_Location.h"
#include "engine/geo/VL_MesureUtils.h"
#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "engine/tiles/KaltoTerrainRayCast.h"
#include "layers/features/KaltoMarker.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/EventSystem.h"
#include "tracks/KaltoUserMarkerDisplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The truncated degree factor the camera's latitude radius has always used.
constexpr double kDegToRadTruncated = 0.01745329;
constexpr float kReanchorBelowZoom = 15000.f;
constexpr float kReanchorRayDistance = 20000.f;
// Follow modes: a remaining difference below this (degrees, or metres of altitude) is closed at once.
constexpr double kFollowSnap = 0.01;
// A one-finger move longer than this in a frame ends following (pixels).
constexpr float kFollowBreakMove = 5.f;
constexpr float kFollowZoom = 2000.f;
constexpr float kFreeMinZoom = 50.f;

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
        // Returning here leaves rigReady_ unset, which keeps update() from touching a rig that is
        // not there.
        plat::logError(
            "KaltoEarthCamera: the camera must sit under a rotation target under an ellipsoid target "
            "carrying a KaltoTransformd");
        return;
    }
    rotationTarget = pivot;
    ellipsoidTarget = anchor;
    ellipsoidTargetTransformd = anchorPose;
    // Without a configuration the world centre stays empty, and centerCamOnLatLng() uses a fixed
    // polar axis.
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
    // The stored latitude is geocentric, as storePosition() writes currentAngleY unconverted;
    // hence the true.
    centerCamOnLatLng(lat, lng, true);

    float zoom = kDefaultZoom;
    if (plat::Preferences::hasKey(kLastZoomKey)) {
        // A zoom stored from the first-person view can be 0; it comes back raised to
        // kMinRestoredZoom.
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

    // While a finger rests on blocking UI the whole step is skipped, following included, and the
    // finger counts keep their old values. Storing the view and the 2D lock below still run.
    if (!touchOverBlockingUI()) {
        // The old counts are saved before the new ones are read; the drag logic compares the two
        // to see a finger land or a second one lift.
        fingerCountOnLastFrame = fingerCount;
        fingerOnScreenLastFrame = fingerOnScreen;
        fingerCount = fingersDown(input);
        fingerOnScreen = fingerCount > 0;

        if (cameraMode == KaltoCameraMode::Free) {
            // On the frame the finger lands, the height of the terrain under it is kept, so that
            // the drag can then follow a surface at that height.
            if (fingerCountOnLastFrame == 0 && fingerCount == 1)
                ellipsoidClickedPointAltDelta = getAltitudeOfClickedPoint();
            pointerPickAndDrag();
        }

        // In the augmented first-person view the anchor is left where following put it.
        VL_ARCtrl* ar = VL_ARCtrl::Instance();
        if (!ar || !ar->enableFirstPerson) surfaceClipping();

        const float zoom = getZoom();
        // Grows from 300,000 at zoom 0 to 500,000,000 at the maximum, so the ray still reaches the
        // globe from far out.
        raycastDistance = 300000.f + 499700000.f * plat::clamp01(zoom / maxZoomDistance);
        // Proportional to the zoom: at half the required height the wheel moves at half the
        // maximum speed.
        zoomSpeed = zoom / requiredHeightForMaxZoomSpeed * maxZoomSpeed;
        zoomGesture();

        // The device attitude drives the first-person view; otherwise the gestures.
        if (fpv) {
            world().input().setGyroEnabled(true);
            firstPersonRotation();
        } else {
            world().input().setGyroEnabled(false);
            // Makes the next first-person view take a fresh compass heading.
            orientationCorrectionNeeded = true;
            rotationGestures();
        }

        if (plat::Camera* c = cam.get()) {
            // Read again because zoomGesture() may just have changed it.
            const float z = getZoom();
            // At zoom 2,000 the near plane is 30; the 10 keeps it above zero at zoom 0.
            c->setNearClipPlane(z / 100.f + 10.f);
            // From 500,000 near the ground to 11,000,000 at the greatest zoom distance.
            c->setFarClipPlane(500000.f + 10500000.f * plat::clamp01(z / maxZoomDistance));
        }

        // Runs after the gestures, so in the follow modes the marker has the last word on the view
        // centre.
        if (cameraMode == KaltoCameraMode::Follow || cameraMode == KaltoCameraMode::FollowHeading)
            followStep();
        else if (cameraMode == KaltoCameraMode::DampedFollow)
            dampedFollowStep();
    }
    lastCameraMode = cameraMode;
    storePosition();
    // Applied last, so it also undoes a tilt made by this frame's gestures.
    if (Locked2D) setCameraXRotation(0);
}

// True when a finger is down and something under the first finger lies on a layer other than
// NonBlockingUI. One such hit is enough, even if non-blocking elements lie above or below it.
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
    // The ray meets the ellipsoid raised by the height taken when the finger landed, so on a
    // mountain the point under the finger is the one that was grabbed.
    mouseRayHit = KaltoTerrainRayCast::RayCastEllipsoidFromMousePos(
        raycastDistance, ellipsoidHitPoint, cam.get(), globePosition(), ellipsoidClickedPointAltDelta);
    computeLatLngAtCoords(ellipsoidHitPoint, angleY1, angleX1);
    // Starts a new grab when the finger has just landed, when one of several fingers has lifted,
    // or when the mode changed. The first difference is then 0 and the view does not jump.
    if (!fingerOnScreenLastFrame || fingerCountOnLastFrame > 1 || cameraMode != lastCameraMode) {
        lastAngleY1 = angleY1;
        lastAngleX1 = angleX1;
    }
    if (fingerCount != 1) return;
    if ((useTouchScreen || world().input().mouseButton(0)) && mouseRayHit) {
        // The centre moves against the finger. If the finger goes from longitude 10.0 to 10.2, b
        // is -0.2 and a centre at 5.0 goes to 4.8. The grabbed point is then under the finger
        // again, so the last angles are kept.
        const double a = lastAngleY1 - angleY1;
        const double b = lastAngleX1 - angleX1;
        centerCamOnLatLng(currentAngleY + a, currentAngleX + b, true);
        // The centre has moved, so surfaceClipping() must find a new pivot point once the finger
        // is up.
        camRotationTargetPosUpdated = false;
    } else {
        // Off the globe, or without a pressed button, the grab follows the pointer, so a drag that
        // comes back onto the globe starts without a jump.
        lastAngleY1 = angleY1;
        lastAngleX1 = angleX1;
    }
}

// Once a drag has ended close to the ground, moves the pivot to the terrain at the screen centre,
// so that tilting and turning go round what the user looks at. With or without that, the anchor is
// then set on the ellipsoid.
void KaltoEarthCamera::surfaceClipping() {
    if (fingerCount != 1 && !camRotationTargetPosUpdated && getZoom() < kReanchorBelowZoom &&
        cameraMode != KaltoCameraMode::Follow && cameraMode != KaltoCameraMode::FollowHeading) {
        Vector3d hit;
        if (KaltoTerrainRayCast::RayCastTerrainEllipsoidFromScreenCenter(kReanchorRayDistance, hit, cam.get(),
                                                                         globePosition())) {
            double lat = 0, lng = 0;
            computeLatLngAtCoords(hit, lat, lng);
            // computeLatLngAtCoords() gives a geocentric latitude, while the call below is told to
            // expect a geodetic one.
            lat = KaltoCoordinatesConverter::geocentricToGeodeticLat(lat);
            plat::Transform* camT = cameraTransform();
            // Taken before the anchor moves, because the camera hangs under it and moves along.
            const plat::Vector3 camPos = camT->position();
            centerCamOnLatLng(lat, lng, false);
            // The anchor has to reach its final place before the pivot is set; moving it later
            // would carry the pivot off the hit point.
            clipToEllipsoid();
            rotationTarget->transform().setPosition(KaltoVector3dHelper::toFloatVector(hit));
            // The camera keeps its place while the pivot moves under it.
            camT->setPosition(camPos);
            // Done once per drag: pointerPickAndDrag() clears this on the next one.
            camRotationTargetPosUpdated = true;
        }
    }
    clipToEllipsoid();
}

// Slides the anchor along its line to the globe's centre until its distance equals the ellipsoid's
// radius at the view's latitude. At the equator, an anchor 6,400,000 m out comes in by 21,863 m to
// 6,378,137 m.
void KaltoEarthCamera::clipToEllipsoid() {
    KaltoTransformd* t = target();
    const double lat = KaltoCoordinatesConverter::geocentricToGeodeticLat(currentAngleY) * kDegToRadTruncated;
    const double r = KaltoWGS84Ellipsoid::getEarthRadiusAtLat(lat);
    const Vector3d c = globePosition();
    const Vector3d toCentre = c - t->position();
    const double len = glm::length(toCentre);
    // An anchor in the centre has no direction to move along. Written this way round, the test
    // also stops a NaN length.
    if (!(len > 0.0)) return;
    // toCentre points inwards, so subtracting it from the centre comes out on the anchor's own
    // side.
    t->setPosition(c - toCentre / len * r);
}

void KaltoEarthCamera::zoomGesture() {
    plat::Transform* camT = cameraTransform();
    plat::Vector3 local = camT->localPosition();
    const plat::Input& input = world().input();
    if (useTouchScreen) {
        const float p = input.pinchScale();
        // A pinch of 1.2 gives f = 0.2 and brings zoom 1,000 down to 800. Limiting f to between
        // -0.5 and 0.5 means that one frame can at most halve the distance or add half to it.
        const float f = p < 0.5f ? -0.5f : std::min(p, 1.5f) - 1.f;
        local.y -= f * local.y;
    } else {
        local.y -= zoomSpeed * input.mouseScrollDelta().y * kWheelUnitsPerNotch;
    }
    // The lower bound depends on the mode: 50 in the free and follow modes, 0 in first person.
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
            // The running tilt and bearing must follow each turn of the pivot, because
            // setCameraXRotation() and setBearing() turn by the difference to them.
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

    // How far the view may tilt: -90 degrees at zoom 0, -45 at 200,000, and 0 from 400,000 up,
    // where the camera looks straight down.
    negativeLimit = -90.f * plat::clamp01(1.f - getZoom() / 400000.f);
    if (limitRotation) {
        const plat::Transform& rt = rotationTarget->transform();
        // The tilt is measured from the pose itself, as the angle between the anchor's up and the
        // pivot's up, so errors in the running total do not matter here.
        const float t =
            static_cast<float>(AngleSigned(target()->up(), KaltoVector3dHelper::toDoubleVector(rt.up()),
                                           KaltoVector3dHelper::toDoubleVector(rt.right())));
        // Turns back just the excess: a tilt of 10 is turned by -10 to 0, and with a limit of -45
        // a tilt of -60 is turned by 15.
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
    // Wrapped for the store, as the longitude held inside runs on past 180.
    const auto lng = static_cast<float>(wrapLongitude(currentAngleX));
    const float zoom = getZoom();
    // A view that went non-finite is not a place to come back to: the last sound one stays stored.
    if (!std::isfinite(lat) || !std::isfinite(lng) || !std::isfinite(zoom)) return;
    plat::Preferences::setFloat(kLastLatKey, lat);
    plat::Preferences::setFloat(kLastLngKey, lng);
    plat::Preferences::setFloat(kLastZoomKey, zoom);
}

void KaltoEarthCamera::onPreRender(plat::Component& camera) {
    // The event can come for another camera, such as the one for the sky, whose projection must
    // stay untouched.
    if (&camera != cam.get()) return;
    VL_ARCtrl* ar = VL_ARCtrl::Instance();
    if (!ar || !ar->enableFirstPerson) {
        // Without this reset the projection of the augmented view would remain after leaving it.
        resetProjectionMatrix();
        return;
    }
    // The field of view and aspect are synchronised first, then the matrix is read.
    ar->syncFovAndAspectRatio();
    setProjectionMatrix(ar->physicalCameraProjectionMatrix);
}

// ---------------------------------------------------------------- placing

void KaltoEarthCamera::setCoords(const VL_Location& coords) {
    centerCamOnLatLng(coords.lat, coords.lng, false);
}

// Turns the anchor round the globe's centre from the current angles to the given ones. A longitude
// beyond 180 is accepted as it is, so going from 179 to 181 is a turn of 2 degrees.
void KaltoEarthCamera::centerCamOnLatLng(double lat, double lng, bool useGeoCentricLat) {
    KaltoTransformd* t = target();
    if (!t) return;
    if (!useGeoCentricLat) lat = KaltoCoordinatesConverter::geodeticToGeocentricLat(lat);
    const Vector3d c = globePosition();
    // Close to a pole, or for NaN, the latitude is ignored and the old one stays, while the
    // longitude is still applied.
    if (-86.0 < lat && lat < 86.0) {
        t->RotateAround(c, t->right(), lat - currentAngleY);
        currentAngleY = lat;
    }
    // The polar axis is the world's -z unless the globe's own object gives its orientation.
    Vector3d polar(0.0, 0.0, -1.0);
    if (plat::SceneObject* centre = KaltoWorldCenter.get())
        polar = -KaltoVector3dHelper::toDoubleVector(centre->transform().forward());
    t->RotateAround(c, polar, lng - currentAngleX);
    currentAngleX = lng;
}

void KaltoEarthCamera::setRotationTargetAltitude(float altitude) {
    // Sets x and z back to 0 as well, which drops the sideways offset surfaceClipping() may have
    // given the pivot.
    if (plat::SceneObject* rt = rotationTarget.get()) rt->transform().setLocalPosition({0.f, altitude, 0.f});
}

void KaltoEarthCamera::setZoom(float altitude) {
    cameraTransform()->setLocalPosition({0.f, altitude, 0.f});
}

void KaltoEarthCamera::setBearing(float Bearing) {
    if (!target()) return;
    // Turns by the difference: from 30 to a wanted 90 the pivot turns 60 degrees.
    turnRotationTarget(KaltoVector3dHelper::toFloatVector(target()->up()), Bearing - currentBearing);
    currentBearing = Bearing;
}

void KaltoEarthCamera::setCameraXRotation(float angle) {
    turnRotationTarget(cameraTransform()->right(), angle - currentTiltAngle);
    currentTiltAngle = angle;
}

void KaltoEarthCamera::headNorth() {
    // With the finger state cleared, a finger still on the compass counts as newly landed in the
    // next frame and starts a fresh grab, so the tap does not drag the map.
    fingerOnScreen = false;
    fingerCount = 0;
    fingerCountOnLastFrame = 0;
    setBearing(0);
}

void KaltoEarthCamera::centerCamOnClickedPoint() {
    // Uses the angles and the hit flag of the last pick, so it depends on pointerPickAndDrag()
    // having run.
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
    // Read from the configuration on each call and not kept here, so a moved globe is seen at
    // once.
    return config ? config->globePosition : Vector3d(0.0);
}

float KaltoEarthCamera::getLat() const {
    // Callers outside get a geodetic latitude; currentAngleY itself is geocentric.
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
    // The altitude is the pivot's height above the anchor, not the camera's; the time is a default
    // value.
    return std::make_shared<VL_Location>(getLat(), getLng(), getRotationTargetAltitude(), plat::DateTime());
}

// Gives the geocentric latitude and the longitude of a point as signed angles round the globe's
// centre. A point straight along +y from the centre has longitude 0, and one along +x has 90.
void KaltoEarthCamera::computeLatLngAtCoords(const Vector3d& point, double& lat, double& lng) const {
    const Vector3d c = globePosition();
    const Vector3d r = target() ? target()->right() : Vector3d(1.0, 0.0, 0.0);
    // On the far half of the globe the anchor's right axis points to negative x. Flipping the
    // reference direction with it keeps the latitude's sign right there.
    const double s = r.x >= 0.0 ? 1.0 : -1.0;
    const Vector3d v = c - point;
    // The point is projected onto the view's meridian plane, so this latitude is exact just for
    // points on the meridian of the view centre.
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
    // Also sets mouseRayHit, which pointerPickAndDrag() overwrites later in the same frame.
    mouseRayHit = KaltoTerrainRayCast::RayCastTerrainEllipsoidFromMousePos(raycastDistance, hit, cam.get(),
                                                                           globePosition());
    // Without terrain under the finger the drag grabs the ellipsoid itself: measuring from the
    // engine origin would raise it to about the camera's height and leave the drag inert.
    if (!mouseRayHit) return 0.0;
    const double lat = KaltoCoordinatesConverter::geocentricToGeodeticLat(currentAngleY) * kDegToRadTruncated;
    // The height above the ellipsoid, with the radius taken at the view centre's latitude and not
    // at the point's: a hit 6,380,137 m out over a radius of 6,378,137 m gives 2,000.
    return glm::length(hit - globePosition()) - KaltoWGS84Ellipsoid::getEarthRadiusAtLat(lat);
}

// The angle in degrees from v1 to v2, positive when the turn is right-handed about n: x to y about
// z is 90. v1 and v2 may have any length, but n must be a unit vector, or the sine part is scaled.
double KaltoEarthCamera::AngleSigned(const Vector3d& v1, const Vector3d& v2, const Vector3d& n) {
    return std::atan2(glm::dot(n, glm::cross(v1, v2)), glm::dot(v1, v2)) * 57.29578;
}

// Brings a longitude into the range above -180 up to and including 180: 190 becomes -170, and -180
// becomes 180. Non-finite values pass through, so storePosition() can still refuse them.
double KaltoEarthCamera::wrapLongitude(double lng) {
    if (!std::isfinite(lng)) return lng;
    double w = std::fmod(lng, 360.0);
    if (w > 180.0) w -= 360.0;
    if (w <= -180.0) w += 360.0;
    return w;
}

// The short way round: from 179 to -179 the plain difference is -358, which wraps to 2.
double KaltoEarthCamera::longitudeDifference(double from, double to) {
    return wrapLongitude(to - from);
}

void KaltoEarthCamera::recenterCameraOnOrigin(const plat::Vector3& pos) {
    KaltoTransformd* t = target();
    if (!t) return;
    // Moving the anchor is enough, as pivot and camera hang under it. The angles stay valid as
    // long as the globe is shifted by the same amount.
    t->setPosition(t->position() - KaltoVector3dHelper::toDoubleVector(pos));
}

// ---------------------------------------------------------------- render settings

void KaltoEarthCamera::switch2SkyBoxMode() {
    if (plat::SceneObject* sky = SkyboxCamera.get()) sky->setActive(true);
    // Clearing just the depth leaves the picture of the sky camera standing behind the globe.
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

void KaltoEarthCamera::switch2SolidColorMode() {
    // With the sky camera off nothing fills the background, so the main camera has to clear it
    // with a colour.
    if (plat::SceneObject* sky = SkyboxCamera.get()) sky->setActive(false);
    if (plat::Camera* c = cam.get()) c->setClearFlags(plat::CameraClearFlags::SolidColor);
}

void KaltoEarthCamera::resetAspect() {
    if (plat::Camera* c = cam.get()) c->resetAspect();
}

void KaltoEarthCamera::resetCameraAspectRatio() {
    const plat::Screen& screen = world().screen();
    // A window without height would divide by zero.
    if (screen.height <= 0) return;
    setAspectRatio(static_cast<float>(screen.width) / static_cast<float>(screen.height));
}

void KaltoEarthCamera::setCameraFov(float fov) {
    if (plat::Camera* c = cam.get()) c->setFieldOfView(fov);
}

// ---------------------------------------------------------------- modes

KaltoMarker* KaltoEarthCamera::getFollowMarkerTarget() const {
    return followMarkerTarget.get();
}

void KaltoEarthCamera::switch2FreeMode() {
    // A quarter turn about x makes the camera look down at the pivot again after the first-person
    // view, which sets this rotation to identity.
    cameraTransform()->setLocalRotation(plat::angleAxis(90.f, plat::Vector3(1.f, 0.f, 0.f)));
    followMarkerTarget.reset();
    orientationCorrectionNeeded = true;
    limitRotation = true;
    cameraMode = KaltoCameraMode::Free;
    // After a first-person view the zoom is still near 0; the next zoomGesture() lifts it to this
    // minimum.
    minZoomDistance = kFreeMinZoom;
    fpv = false;
}

void KaltoEarthCamera::switch2FollowMode(KaltoMarker* marker) {
    // Without a marker the mode and the target stay as they were, and just the first-person flag
    // is cleared.
    if (marker) {
        followMarkerTarget = marker;
        const VL_Location& m = *marker->getLocation();
        // The longitude is given relative to the unwrapped one: from 181 to a marker at -178 the
        // difference is 1, so the target is 182 and the globe does not spin back.
        centerCamOnLatLng(m.lat, currentAngleX + longitudeDifference(currentAngleX, m.lng), false);
        cameraMode = KaltoCameraMode::Follow;
        zoomOnFollowMarker();
        limitRotation = true;
        minZoomDistance = kFreeMinZoom;
    }
    fpv = false;
}

void KaltoEarthCamera::switch2FollowHeadingMode(KaltoMarker* marker) {
    switch2FollowMode(marker);
    // Set after the call because switch2FollowMode() chooses Follow. It is set for a null marker
    // too; followStep() then does nothing unless an earlier marker is still held.
    cameraMode = KaltoCameraMode::FollowHeading;
    fpv = false;
}

void KaltoEarthCamera::switch2DampedFollow(KaltoMarker* marker, int positionDampingHistoryLength,
                                           int bearingDampingHistoryLength, bool damp) {
    if (marker) {
        followMarkerTarget = marker;
        dampRotation = damp;
        locationHistoryMaxValues = positionDampingHistoryLength;
        bearingHistoryMaxValues = bearingDampingHistoryLength;
        const VL_Location& m = *marker->getLocation();
        centerCamOnLatLng(m.lat, currentAngleX + longitudeDifference(currentAngleX, m.lng), false);
        cameraMode = KaltoCameraMode::DampedFollow;
        zoomOnFollowMarker();
        // The bearing history carries over from the last follow.
        locationHistoryForDamping.clear();
        limitRotation = true;
        minZoomDistance = kFreeMinZoom;
    }
    fpv = false;
}

void KaltoEarthCamera::switch2FirstPersonView(KaltoMarker* marker) {
    if (!marker) return;
    // The device-position marker is the one followed; the given one stands in before the display
    // holds one, so the view never follows nothing.
    KaltoMarker* user = nullptr;
    if (KaltoUserMarkerDisplay* display = KaltoUserMarkerDisplay::Instance()) user = display->getMarker();
    if (!user) user = marker;
    // Histories of length 1 and no bearing damping: the position follows the newest fix, and the
    // heading is left to the device.
    switch2DampedFollow(user, 1, 1, false);
    setRotationTargetAltitude(user->getLocation()->altitude);
    // The tilt limit would stop the user from looking at the horizon or above it.
    limitRotation = false;
    // Must come after switch2DampedFollow(), which sets 50; with that minimum zoomGesture() would
    // lift the camera off the marker.
    minZoomDistance = 0;
    setZoom(0);
    // Last, because switch2DampedFollow() clears the flag.
    fpv = true;
}

void KaltoEarthCamera::toggleGyroRotation() {
    if (gyroRotationEnabled) {
        VL_ARCtrl* ar = VL_ARCtrl::Instance();
        // The attitude at the moment of switching off is kept, and firstPersonRotation() holds the
        // view there until the gyro is switched on again.
        savedGyroRot = ar ? ar->getDeviceRotation() : plat::identityQuat();
    }
    gyroRotationEnabled = !gyroRotationEnabled;
}

void KaltoEarthCamera::followStep() {
    KaltoMarker* marker = followMarkerTarget.get();
    if (!marker || !target()) return;
    const VL_Location& m = *marker->getLocation();
    const double damping = markerFollowDamping;
    // The view centre in double precision: geodetic latitude, longitude, pivot height.
    const double cLat = KaltoCoordinatesConverter::geocentricToGeodeticLat(currentAngleY);
    const double cAlt = getRotationTargetAltitude();
    // Each component covers its share of the way, and closes the rest once it is small.
    const auto approach = [damping](double c, double d, double reached) {
        // With a damping of 0.1, a centre at 45 and a marker at 46 the first frame gives 45.1 and
        // the second 45.19. Below 0.01 the value jumps to the end, as the shrinking steps would
        // not get there.
        return std::abs(d) < kFollowSnap ? reached : c + d * damping;
    };
    const double dLat = static_cast<double>(m.lat) - cLat;
    // Longitude accumulates past +-180 inside the camera: approach the marker the short way round.
    const double dLng = longitudeDifference(currentAngleX, m.lng);
    const double dAlt = static_cast<double>(m.altitude) - cAlt;
    // The end value for the longitude is the current angle plus the difference, not the marker's
    // own longitude, which could be a full turn away.
    centerCamOnLatLng(approach(cLat, dLat, m.lat), approach(currentAngleX, dLng, currentAngleX + dLng),
                      false);
    const double alt = approach(cAlt, dAlt, m.altitude);
    setRotationTargetAltitude(static_cast<float>(alt));
    lastAngleX1 = currentAngleX;
    lastAngleY1 = currentAngleY;

    const plat::Input& input = world().input();
    if (fingersDown(input) == 1 && glm::length(input.meanFingerMovement()) > kFollowBreakMove) {
        // A one-finger drag takes the view back; two-finger gestures keep following.
        switch2FreeMode();
        // Leaves before the bearing is set, so the freed view keeps the direction the user sees.
        return;
    }
    if (cameraMode == KaltoCameraMode::FollowHeading) setBearing(m.bearing);
}

void KaltoEarthCamera::dampedFollowStep() {
    KaltoMarker* marker = followMarkerTarget.get();
    if (!marker || !target()) return;
    const std::shared_ptr<VL_Location>& record = marker->getLocation();
    const auto append = [&record](std::deque<std::shared_ptr<VL_Location>>& history, int maxValues) {
        history.push_back(record);
        // One out per frame: a history longer than a lowered maximum keeps its length.
        if (static_cast<long>(history.size()) > maxValues) history.pop_front();
    };
    // Adds an entry per frame, not per fix: a marker standing still fills the history with the
    // same record.
    append(locationHistoryForDamping, locationHistoryMaxValues);
    append(bearingHistoryForDamping, bearingHistoryMaxValues);
    const std::vector<std::shared_ptr<VL_Location>> bearings(bearingHistoryForDamping.begin(),
                                                             bearingHistoryForDamping.end());
    const float b = VL_MesureUtils::getAverageBearingFromLocations(bearings);
    // The centre goes straight to the newest record; the averaging applies to the bearing.
    centerCamOnLatLng(record->lat, currentAngleX + longitudeDifference(currentAngleX, record->lng), false);
    if (dampRotation) setBearing(b);
    setRotationTargetAltitude(record->altitude);
    lastAngleX1 = currentAngleX;
    lastAngleY1 = currentAngleY;
}

void KaltoEarthCamera::firstPersonRotation() {
    plat::SceneObject* rt = rotationTarget.get();
    if (!rt) return;
    VL_ARCtrl* ar = VL_ARCtrl::Instance();
    if (gyroRotationEnabled) {
        if (orientationCorrectionNeeded) {
            float heading = world().input().compassTrueHeading();
            // Brings the heading to the range above -180 up to 180: 270 becomes -90.
            if (heading > 180.f) heading -= 360.f;
            orientationCorrection = heading;
            // The compass is read once and then held, so its jitter does not shake the view; from
            // there on the device attitude does the turning.
            orientationCorrectionNeeded = false;
        }
        // The rotation is set anew in each frame, so the shifts added at the end do not pile up.
        rt->transform().setLocalRotation(ar ? ar->getDeviceRotation() : plat::identityQuat());
        // With the camera unrotated it looks along the pivot's forward axis, and the pivot alone
        // carries the attitude.
        cameraTransform()->setLocalRotation(plat::identityQuat());
    } else {
        rt->transform().setLocalRotation(savedGyroRot);
        // Makes the compass be read again when the gyro comes back, as the device may have turned
        // in the meantime.
        orientationCorrectionNeeded = true;
    }
    const plat::Vector3 e = rt->transform().localEulerAngles();
    const float vertical = ar ? ar->verticalCamShift : 0.f;
    const float horizontal = ar ? ar->horizontalCamShift : 0.f;
    // Adds the user's shifts and the compass correction as angles on top of the attitude; the roll
    // is left alone.
    rt->transform().setLocalEulerAngles({e.x - vertical, e.y + horizontal + orientationCorrection, e.z});
}

// ---------------------------------------------------------------- framing and moving

void KaltoEarthCamera::zoomOnGeoBounds(const KaltoGeoBounds& bounds) {
    // Bounds 6 degrees across give 0.1, a tenth of the way out; from 60 degrees up the view is at
    // its farthest.
    const float t = plat::clamp01(bounds.biggestDelta() * 3.f / 180.f);
    // Keeps very small bounds, even a single point, 1,000 above the closest zoom.
    const float nearest = minZoomDistance + 1000.f;
    setZoom(nearest + (maxZoomDistance - nearest) * t);
    if (std::shared_ptr<VL_Location> centre = bounds.getCenterLocation()) setCoords(*centre);
    setCameraXRotation(0);
}

void KaltoEarthCamera::fastMoveToLocation(const VL_Location& location, float zoom, float bearing,
                                          float XRotation, std::function<void()> terrainLoadedCallback,
                                          std::function<void()> /*imageryLoadedCallback*/) {
    KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance();
    // Imagery is held back while the terrain at the new place loads; the callback below turns it
    // on again.
    if (config) config->enableImageryLoading = false;
    setCoords(location);
    setRotationTargetAltitude(location.altitude);
    setZoom(zoom);
    setBearing(bearing);
    setCameraXRotation(XRotation);
    VLK_MapLoadingMonitor* monitor = VLK_MapLoadingMonitor::Instance();
    if (!monitor) return;
    // The caller's function is moved into the lambda, because it runs after this method has
    // returned.
    monitor->callbackOnFinishLoading([terrainLoadedCallback = std::move(terrainLoadedCallback)] {
        // An empty function would throw when called. It runs before imagery comes back on.
        if (terrainLoadedCallback) terrainLoadedCallback();
        // The singletons are looked up again, as they may have gone by the time loading ends.
        if (KaltoGeneralConfiguration* c = KaltoGeneralConfiguration::Instance())
            c->enableImageryLoading = true;
        // Selects the current provider again after imagery is back on, as its loading was held off
        // during the move.
        if (KaltoImageryProviderSwitcher* switcher = KaltoImageryProviderSwitcher::Instance())
            switcher->switchProvider(switcher->getCurrentProviderID(), true, true);
    });
}
