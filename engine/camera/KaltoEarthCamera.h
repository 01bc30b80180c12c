#pragma once
// The camera that flies over the globe. It turns touch, mouse and wheel input into a camera pose,
// keeps the camera above the ellipsoid and re-anchors its pivot on the terrain, adapts its clip
// planes and picking distance to the height, and keeps the last viewed position in the stored
// preferences "LastLat" (geocentric latitude), "LastLng" and "LastZoom".
//
// The rig is three nested objects; this component sits on the innermost, the camera:
//   ellipsoid target  double-precision pose (KaltoTransformd) on the ellipsoid, axes east, up (out
//                     along the radius) and north
//   rotation target   its child at (0, altitude, 0): the orbit centre, carrying bearing and tilt
//   camera            its child at (0, zoom, 0), turned 90 degrees about x to look down at the pivot
//                     with north at the top of the screen
//
// Longitude is kept unbounded inside (the drag adds up turns round the globe) and leaves the camera
// wrapped to (-180, 180]. Main thread only.
#include "engine/camera/KaltoCameraMode.h"
#include "engine/core/KaltoSingleton.h"
#include "engine/core/Vector3d.h"
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"

#include <deque>
#include <functional>
#include <memory>
#include <string_view>

namespace plat {
class Camera;
class SceneObject;
class Transform;
} // namespace plat
class KaltoGeoBounds;
class KaltoMarker;
class KaltoTransformd;
class VL_Location;

class KaltoEarthCamera : public KaltoSingleton<KaltoEarthCamera> {
public:
    static constexpr std::string_view kTypeName = "KaltoEarthCamera";

    static constexpr const char* kLastLatKey = "LastLat";
    static constexpr const char* kLastLngKey = "LastLng";
    static constexpr const char* kLastZoomKey = "LastZoom";
    static constexpr float kDefaultLat = 46.f; // geocentric
    static constexpr float kDefaultLng = 2.5f;
    static constexpr float kDefaultZoom = 5500000.f;
    static constexpr float kMinRestoredZoom = 9000.f;
    // Scroll units of one wheel notch: a notch moves the camera by 4 % of its height.
    static constexpr float kWheelUnitsPerNotch = 50.f;

    bool useTouchScreen = false; // touch gestures instead of mouse buttons
    float maxCameraOriginDistance = 1000;
    float zoomSpeed = 0; // wheel zoom factor, recomputed every frame
    float maxZoomSpeed = 4;
    float requiredHeightForMaxZoomSpeed = 5000;
    int nonBlockingUI = -1; // UI on this layer does not stop gestures; found at start
    static constexpr float maxZoomDistance = 8000000;
    float minZoomDistance = 50;
    plat::Handle<plat::SceneObject> ellipsoidTarget;
    plat::Handle<plat::SceneObject> rotationTarget;
    plat::Handle<plat::SceneObject> KaltoWorldCenter; // its backward axis is the polar axis
    plat::Handle<plat::Camera> cam;
    Vector3d ellipsoidHitPoint{0.0, 0.0, 0.0};
    bool fingerOnScreenLastFrame = false;
    bool fingerOnScreen = false;
    int fingerCount = 0;
    int fingerCountOnLastFrame = 0;
    bool camRotationTargetPosUpdated = true;
    double ellipsoidClickedPointAltDelta = 0; // metres
    bool mouseRayHit = false;
    float raycastDistance = 5000000;
    double lastAngleX1 = 0, lastAngleY1 = 0; // drag anchor: longitude, geocentric latitude
    double currentAngleX = 0;                // longitude of the ellipsoid target, unbounded
    double currentAngleY = 0;                // geocentric latitude of the ellipsoid target
    double debugLat = 45.91296, debugLng = 6.126161;
    float currentTiltAngle = 0;      // 0 looks straight down, negative toward the horizon
    float currentBearing = 0;        // heading of the top of the screen, clockwise from north
    double angleY1 = 0, angleX1 = 0; // geocentric latitude and longitude under the pointer
    plat::Handle<KaltoTransformd> ellipsoidTargetTransformd;
    float rotationSpeed = 0.14f; // degrees per pixel
    float negativeLimit = -90;   // lowest tilt allowed, recomputed every frame
    KaltoCameraMode cameraMode = KaltoCameraMode::Free;
    KaltoCameraMode lastCameraMode = KaltoCameraMode::Free;
    bool limitRotation = true;
    bool Locked2D = false;
    // The followed marker, held weakly: a marker destroyed while followed counts as absent.
    plat::Handle<KaltoMarker> followMarkerTarget;
    // Draws the sky behind the globe in sky-box mode (scene-set).
    plat::Handle<plat::SceneObject> SkyboxCamera;
    // DampedFollow: the followed markers' own location records (shared, never copied), oldest first.
    bool dampRotation = true;
    std::deque<std::shared_ptr<VL_Location>> locationHistoryForDamping;
    std::deque<std::shared_ptr<VL_Location>> bearingHistoryForDamping;
    int locationHistoryMaxValues = 300;
    int bearingHistoryMaxValues = 300;
    // The first-person view of the AR mode: DampedFollow of the device-position marker, turned by
    // the device attitude.
    bool fpv = false;
    bool gyroRotationEnabled = true;
    plat::Quaternion savedGyroRot{1.f, 0.f, 0.f, 0.f};
    bool orientationCorrectionNeeded = true;
    float orientationCorrection = 0; // degrees: compass heading at entry, added to the yaw
    // Share of the remaining distance to the marker covered per frame in Follow modes (1 = none).
    float markerFollowDamping = 1;
    // Kept for configuration; nothing reads them.
    float keyboardRotationSpeedAtMinAlt = 0.5f;
    float keyboardRotationSpeedAtMaxAlt = 1;
    float keyboardTranslationSpeedAtMinAlt = 0.0001f;
    float keyboardTranslationSpeedAtMaxAlt = 0.5f;
    float keyboardZoomSpeedAtMinAlt = 1000;
    float keyboardZoomSpeedAtMaxAlt = 100000;

    // ---- placing the camera (at once; degrees and metres)
    void setCoords(const VL_Location& coords);
    void centerCamOnLatLng(double lat, double lng, bool useGeoCentricLat);
    void setRotationTargetAltitude(float altitude);
    // Not clamped here: the next frame clamps.
    void setZoom(float altitude);
    void setBearing(float Bearing);
    void setCameraXRotation(float angle);
    void resetCamRotation() { setCameraXRotation(0); }
    void headNorth();
    void centerCamOnClickedPoint();
    void enableTouchScreen() { useTouchScreen = true; }
    void Enable2DLock(bool enable) { Locked2D = enable; }
    void enableRotationLimit(bool enable) { limitRotation = enable; }

    // ---- reading it
    float getLat() const; // geodetic latitude of the view centre
    float getLng() const; // longitude of the view centre, in (-180, 180]
    float getZoom() const;
    float getBearing() const { return currentBearing; }
    float getTilt() const { return currentTiltAngle; }
    float getCameraXRotation() const { return currentTiltAngle; }
    float getRotationTargetAltitude() const;
    plat::Vector3 getRotationTargetWorldPos() const;
    plat::Transform* getRotationTargetTransform() const;
    plat::Transform* getEllipsoidTargetTransform() const;
    plat::Camera* GetCamera() const { return cam.get(); }
    float getRayCastDistance() const { return raycastDistance; }
    // Geodetic latitude and longitude of the view centre, the pivot's height, the minimum date-time.
    std::shared_ptr<VL_Location> getCameraTargetLocation() const;
    // Geocentric latitude and longitude (in (-180, 180]) of an engine-space point.
    void computeLatLngAtCoords(const Vector3d& point, double& lat, double& lng) const;
    std::shared_ptr<VL_Location> computeLocationAtCoords(const Vector3d& hitpoint) const;
    // Height above the ellipsoid of the terrain under the first finger; 0 when the ray meets no
    // loaded terrain. Sets mouseRayHit.
    double getAltitudeOfClickedPoint();
    // Degrees: atan2(n . (v1 x v2), v1 . v2).
    static double AngleSigned(const Vector3d& v1, const Vector3d& v2, const Vector3d& n);
    // A longitude in (-180, 180].
    static double wrapLongitude(double lng);
    // The signed shortest turn from one longitude to another, in (-180, 180]: how far a view
    // that follows something moves east (never the long way round).
    static double longitudeDifference(double from, double to);

    // The floating origin moved the globe by -pos: the rig follows.
    void recenterCameraOnOrigin(const plat::Vector3& pos);

    // ---- modes. Switches with an absent marker keep the previous target and mode; every switch
    // but switch2FirstPersonView leaves the first-person view.
    void switch2FreeMode();
    void switch2FollowMode(KaltoMarker* marker);
    void switch2FollowHeadingMode(KaltoMarker* marker);
    void switch2DampedFollow(KaltoMarker* marker, int positionDampingHistoryLength,
                             int bearingDampingHistoryLength, bool dampRotation);
    // Follows the device-position marker from its own place, turned by the device attitude.
    void switch2FirstPersonView(KaltoMarker* marker);
    void zoomOnFollowMarker() { setZoom(2000.f); }
    KaltoMarker* getFollowMarkerTarget() const;
    KaltoCameraMode getCurrentCameraMode() const { return cameraMode; }
    void trackCameraMode() { lastCameraMode = cameraMode; }
    // Freezes the first-person view at the current device attitude, or lets it follow again.
    void toggleGyroRotation();
    void resetZoom() { setZoom(maxZoomDistance); }
    // Frames the box: the wider it is, the higher the camera (60 degrees or more: the whole globe).
    void zoomOnGeoBounds(const KaltoGeoBounds& bounds);
    // Moves at once and holds imagery back until the terrain of the new place has loaded; then
    // terrainLoadedCallback runs and every visible tile asks for its imagery. imageryLoadedCallback
    // is not called.
    void fastMoveToLocation(const VL_Location& location, float zoom, float bearing, float XRotation,
                            std::function<void()> terrainLoadedCallback,
                            std::function<void()> imageryLoadedCallback);

    // ---- render settings
    // Activates SkyboxCamera; the globe camera clears only depth.
    void switch2SkyBoxMode();
    // Deactivates SkyboxCamera; the globe camera clears to its background colour.
    void switch2SolidColorMode();
    void setAspectRatio(float aspectRatio);
    // The aspect follows the screen again.
    void resetAspect();
    // Fixes the aspect at the screen's width over height.
    void resetCameraAspectRatio();
    void setCameraFov(float fov);
    void setProjectionMatrix(const plat::Matrix4x4& projectionMatrix);
    void resetProjectionMatrix();

protected:
    void start() override;
    void update() override;
    void onPreRender(plat::Component& camera) override;

private:
    KaltoTransformd* target() const { return ellipsoidTargetTransformd.get(); }
    plat::Transform* cameraTransform() const;
    Vector3d globePosition() const;
    bool touchOverBlockingUI() const;
    void pointerPickAndDrag();
    void surfaceClipping();
    void clipToEllipsoid();
    void zoomGesture();
    void rotationGestures();
    void storePosition() const;
    void followStep();
    void dampedFollowStep();
    void firstPersonRotation();
    // Turns the rotation target about a world axis (single precision, as the engine rotates it).
    void turnRotationTarget(const plat::Vector3& axis, float degrees);

    bool rigReady_ = false;
};
