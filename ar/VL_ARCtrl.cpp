/*
 * Passes on the device camera source's attitude, optics and picture. Each method fetches the
 * source from its handle again and tests it for null, so callers need no check of their own.
 */
#include "ar/VL_ARCtrl.h"

#include "ar/ARCamInterface.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "platform/core/World.h"

plat::Quaternion VL_ARCtrl::getDeviceRotation() const {
    if (ARCamInterface* source = retainedArcam.get()) return source->transform().localRotation();
    return plat::identityQuat();
}

void VL_ARCtrl::syncFovAndAspectRatio() {
    ARCamInterface* source = retainedArcam.get();
    if (!source) return;
    // These are copies: they keep the last reading once the source is gone, and change only when
    // this runs again.
    computedCameraFov = source->getCameraVerticalFov();
    physicalCameraProjectionMatrix = source->getProjectionMatrix();
    physicalCameraAspectRatio = source->getAspectRatio();
    // Looked up, not created: a scene without a globe camera has nothing to match.
    if (auto* camera = world().findObjectOfType<KaltoEarthCamera>())
        camera->setAspectRatio(physicalCameraAspectRatio);
}

std::shared_ptr<plat::Texture> VL_ARCtrl::getCameraTexture() const {
    ARCamInterface* source = retainedArcam.get();
    return source ? source->getCameraTexture() : nullptr;
}
