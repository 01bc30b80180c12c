#pragma once
// The globe camera as the map scene holds it, for tests: the configuration and the tile-position
// updater on "Globe", the rig (ellipsoid target, rotation target, camera with KaltoEarthCamera)
// and, unless asked otherwise, the floating origin. Fingers come from a FingerInjector.
#include "engine/core/Vector3d.h"
#include "platform/math/MathTypes.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/engine/FingerInjector.h"

#include <optional>

namespace plat {
class Camera;
class SceneObject;
} // namespace plat
class KaltoEarthCamera;
class KaltoGeneralConfiguration;
class KaltoKeepCameraNearOrigin;

namespace vtest {

struct CameraSceneOptions {
    bool floatingOrigin = true;
    bool touchScreen = true; // the camera reads touch gestures; false: mouse buttons and wheel
    int width = 640;
    int height = 480;
};

class CameraScene {
public:
    explicit CameraScene(SceneHarness& h, CameraSceneOptions o = {});

    SceneHarness& harness;
    KaltoGeneralConfiguration* config = nullptr;
    KaltoEarthCamera* earth = nullptr;
    plat::Camera* camera = nullptr;
    KaltoKeepCameraNearOrigin* origin = nullptr;
    FingerInjector fingers;

    plat::Vector2 screenCentre() const;
    // The engine position of a geodetic place.
    Vector3d enginePosition(double lat, double lng, double altitude) const;
    // Geodetic latitude and longitude of an engine position.
    plat::Vector2 latLngOf(const Vector3d& engine) const;
    // Where the ray through a screen point meets the ellipsoid raised by `altitude` (engine space).
    std::optional<Vector3d> ellipsoidUnder(plat::Vector2 screen, double altitude = 0) const;

    // A flat square of loaded terrain, `size` metres across and `height` metres above the
    // ellipsoid point (lat, lng), lying in that point's horizontal plane. It follows the floating
    // origin and is in the tile list, so the terrain ray casts find it.
    plat::SceneObject* addPlateau(double lat, double lng, float size, float height, int cells = 8);
};

} // namespace vtest
