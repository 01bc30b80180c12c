/*
 * Recomputes visual state every frame from the camera, a parent transform or a fixed step. The sky
 * box rotation and the particle sizes are derived afresh each time, so no error builds up, while
 * the axis rotation adds to the previous frame's. Without its camera, particle system or parent,
 * an update leaves things as they were.
 */
#include "app/GlobeViewEffects.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Transform.h"
#include "platform/render/Camera.h"

#include <glm/geometric.hpp>

void VL_RotateSkyBox::update() {
    KaltoEarthCamera* cam = KaltoEarthCamera::Instance();
    plat::Transform* ellipsoid = cam ? cam->getEllipsoidTargetTransform() : nullptr;
    if (!ellipsoid) return;
    transform().setLocalRotation(glm::inverse(ellipsoid->rotation()));
    // Must follow the assignment above, which discards last frame's turn. A tilt of -60 adds 30
    // degrees.
    transform().rotate(plat::vec::right, cam->currentTiltAngle + 90.f, plat::Space::Self);
}

void KaltoRotateAxis::update() {
    // Not scaled by frame time: a speed of 2 gives 120 degrees per second at 60 frames per second,
    // but 60 at 30.
    transform().rotate(axis, speed, plat::Space::Self);
}

void VL_ConstantParticleSize::start() {
    if (!mainCamera) mainCamera = plat::Camera::main(world());
    if (!particleSystem) particleSystem = getComponent<plat::ParticleSystem>();
}

void VL_ConstantParticleSize::update() {
    plat::ParticleSystem* system = particleSystem.get();
    plat::Camera* cam = mainCamera.get();
    if (!system || !cam) return;
    // Clamped before the cast, because a negative limit would become a huge unsigned size.
    const auto capacity = static_cast<std::size_t>(std::max(system->settings.maxParticles, 0));
    if (particles.size() < capacity) particles.resize(capacity);
    const std::size_t count = system->getParticles(particles);
    const plat::Vector3 eye = cam->transform().position();
    const plat::Transform& space = system->transform();
    // Positions go through the system's transform to be comparable with the eye in world space.
    // With size 0.1, a particle 50 units away gets size 5.
    for (std::size_t i = 0; i < count; ++i)
        particles[i].size = glm::distance(eye, space.transformPoint(particles[i].position)) * size;
    system->setParticles(particles, count);
}

void VL_SyncParticleSystemScale::start() {
    if (!particleSystem) particleSystem = getComponent<plat::ParticleSystem>();
}

void VL_SyncParticleSystemScale::update() {
    plat::ParticleSystem* system = particleSystem.get();
    plat::SceneObject* parent = sceneObject().parent();
    if (system && parent) system->settings.shapeScale = parent->transform().localScale();
}
