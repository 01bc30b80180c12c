#pragma once
// The AR view's controller, as far as the globe camera depends on it: whether the first-person view
// is open, the user's alignment shifts, the device camera's projection and attitude. The AR view
// itself (entering and leaving it, calibration, skyline alignment, pictures) builds on this.
// Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"

#include <memory>
#include <string_view>

namespace plat {
class Texture;
}
class ARCamInterface;

class VL_ARCtrl : public KaltoSingleton<VL_ARCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_ARCtrl";

    // Degrees: subtracted from the pitch and added to the yaw of the first-person view.
    float verticalCamShift = 0;
    float horizontalCamShift = 0;
    float computedCameraFov = 50; // vertical, degrees, as last read from the camera source
    // The first-person view is open: the globe camera skips its surface clipping and renders with
    // the device camera's projection.
    bool enableFirstPerson = false;
    plat::Matrix4x4 physicalCameraProjectionMatrix{0.f};
    float physicalCameraAspectRatio = 1; // width / height
    // The camera source in use; its object's local rotation is the tracked device attitude.
    plat::Handle<ARCamInterface> retainedArcam;

    float getHorizontalCameraShift() const { return horizontalCamShift; }
    float getVerticalCameraShift() const { return verticalCamShift; }
    float getComputedCameraFov() const { return computedCameraFov; }

    // The device attitude (the camera source object's local rotation); identity without a source.
    plat::Quaternion getDeviceRotation() const;
    // With a camera source: takes its field of view and projection and gives its aspect ratio to
    // the globe camera. Without one: nothing.
    void syncFovAndAspectRatio();
    // The source's latest picture, or null.
    std::shared_ptr<plat::Texture> getCameraTexture() const;
};
