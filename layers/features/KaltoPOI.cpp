/*
 * Looks up the main camera anew each frame, so a camera change is followed; without one the object
 * keeps its last pose.
 */
#include "layers/features/KaltoPOI.h"

#include "layers/features/FeatureCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

void KaltoPOI::lateUpdate() {
    plat::Camera* cam = features::mainCamera();
    if (!cam) return;
    plat::Transform& t = transform();
    const plat::Vector3 camPos = cam->transform().position();
    if (faceCamera) {
        t.lookAt(camPos);
        t.rotate(plat::vec::up, 180.f, plat::Space::Self);
    }
    const float d = glm::length(camPos - t.position());
    // With size 10, a distance of 500 gives a scale of 50.
    t.setLocalScale(plat::Vector3(d / 100.f * size));
}
