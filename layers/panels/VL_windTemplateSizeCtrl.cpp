/*
 * Looks up the globe camera once for all instances, measures the distance from it to this object
 * on each update, and writes the resulting size into the particle settings.
 */
#include "layers/panels/VL_windTemplateSizeCtrl.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Camera.h"

#include <algorithm>

float VL_windTemplateSizeCtrl::sizeForDistance(float distance, float minSize_, float maxSize_) {
    // With sizes 10 to 350, 50 km gives 0.5*350 = 175, 1 km gives 3.5 and is raised to 10, and
    // everything from 100 km on gives 350.
    const float size = std::min(distance / 100000.f, 1.f) * maxSize_;
    return size < minSize_ ? minSize_ : size;
}

void VL_windTemplateSizeCtrl::start() {
    mainModule = sceneObject().getComponentInChildren<plat::ParticleSystem>(true);
}

void VL_windTemplateSizeCtrl::update() {
    // Looked up once for all the boxes (there are hundreds), not made: a scene without a globe
    // camera has nothing to size against.
    static plat::Handle<KaltoEarthCamera> cached;
    // An empty handle triggers a new lookup, so a camera that appears later is still found.
    if (!cached) cached = world().findObjectOfType<KaltoEarthCamera>();
    const KaltoEarthCamera* earth = cached.get();
    const plat::Camera* cam = earth ? earth->GetCamera() : nullptr;
    if (!cam) return;
    const float d = glm::distance(cam->sceneObject().transform().position(), transform().position());
    startSize = sizeForDistance(d, minSize, maxSize);
    if (plat::ParticleSystem* particles = mainModule.get()) particles->settings.startSize = startSize;
}
