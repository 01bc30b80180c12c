#include "layers/panels/VL_windTemplateSizeCtrl.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

#include <algorithm>

float VL_windTemplateSizeCtrl::sizeForDistance(float distance, float minSize_, float maxSize_) {
    const float size = std::min(distance / 100000.f, 1.f) * maxSize_;
    return size < minSize_ ? minSize_ : size;
}

void VL_windTemplateSizeCtrl::update() {
    // Looked up, not made: a scene without a globe camera has nothing to size against.
    const KaltoEarthCamera* earth = world().findObjectOfType<KaltoEarthCamera>();
    const plat::Camera* cam = earth ? earth->GetCamera() : nullptr;
    if (!cam) return;
    const float d = glm::distance(cam->sceneObject().transform().position(), transform().position());
    startSize = sizeForDistance(d, minSize, maxSize);
    if (applyStartSize) applyStartSize(startSize);
}
