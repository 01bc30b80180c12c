/*
 * Compares the straight-line distance between globe camera and target on each update and sets the
 * target's active flag from it; without either one the flag stays as it was.
 */
#include "layers/features/VL_HideWithDistanceFromCamera.h"

#include "layers/features/FeatureCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

void VL_HideWithDistanceFromCamera::update() {
    plat::SceneObject* target = targetTransform.get();
    plat::Camera* cam = features::globeCamera();
    if (!target || !cam) return;
    const float d = glm::length(cam->transform().position() - target->transform().position());
    target->setActive(d < distanceForShowing);
}
