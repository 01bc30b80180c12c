#include "layers/features/FeatureCamera.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace features {

plat::Camera* globeCamera() {
    if (auto* earth = plat::findObjectOfType<KaltoEarthCamera>())
        if (plat::Camera* c = earth->GetCamera()) return c;
    return plat::Camera::main();
}

plat::Transform* globeCameraTransform() {
    plat::Camera* c = globeCamera();
    return c ? &c->transform() : nullptr;
}

plat::Camera* mainCamera() {
    return plat::Camera::main();
}

} // namespace features
