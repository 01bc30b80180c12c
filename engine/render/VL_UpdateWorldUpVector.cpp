/*
 * Before its own object's camera renders, reads the globe camera's target point and the configured
 * globe centre and publishes them as global shader vectors. All needed objects are looked up
 * first, so either the whole set is written or none of it, and the shaders keep their earlier
 * values.
 */
#include "engine/render/VL_UpdateWorldUpVector.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Shader.h"

void VL_UpdateWorldUpVector::onPreRender(plat::Component& camera) {
    // The callback's camera is compared by object, so renders of cameras on other objects do not
    // trigger an update.
    if (&camera.sceneObject() == &sceneObject()) updateVectors();
}

void VL_UpdateWorldUpVector::updateVectors() {
    auto* earth = world().findObjectOfType<KaltoEarthCamera>();
    plat::Transform* target = earth ? earth->getEllipsoidTargetTransform() : nullptr;
    if (!target) return;
    KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance();
    if (!config) return;
    const plat::Vector3 centre = config->getGlobePositionAsVector3();
    const plat::Vector3 point = target->position();
    // Not normalised: its length is the distance from the centre to the point, so a shader needing
    // a unit direction must normalise it.
    plat::Shader::setGlobalVector("_VL_WorldUpVector", plat::Vector4(point - centre, 0.f));
    plat::Shader::setGlobalVector("_VL_WorldCenter", plat::Vector4(centre, 0.f));
    plat::Shader::setGlobalVector("_VL_EllipsoidPoint", plat::Vector4(point, 0.f));
    plat::Shader::setGlobalVector("_VL_WorldNorth", plat::Vector4(target->forward(), 0.f));
    plat::Shader::setGlobalVector("_VL_Cameradirection", plat::Vector4(earth->transform().up(), 0.f));
}
