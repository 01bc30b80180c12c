#pragma once
// Small visual components of the globe view: the sky box kept aligned with the globe, an object
// spun at a constant rate per frame, and the weather particles kept at a constant size on screen.
// Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/math/MathTypes.h"

#include <vector>

namespace plat {
class Camera;
}

// Keeps the sky box turned with the globe and the camera's tilt.
class VL_RotateSkyBox : public plat::Component {
protected:
    void update() override;
};

// Turns its object about `axis` (own space) by `speed` degrees every frame.
class KaltoRotateAxis : public plat::Component {
public:
    float speed = 0;
    plat::Vector3 axis{0, 1, 0};

protected:
    void update() override;
};

// Sets each live particle's size to its distance from the camera times `size`.
class VL_ConstantParticleSize : public plat::Component {
public:
    plat::Handle<plat::Camera> mainCamera; // the main camera unless set
    float size = 0.1f;
    plat::Handle<plat::ParticleSystem> particleSystem;
    std::vector<plat::Particle> particles; // reused between frames

protected:
    void start() override;
    void update() override;
};

// Keeps the particle shape's scale at the local scale of its object's parent.
class VL_SyncParticleSystemScale : public plat::Component {
public:
    plat::Handle<plat::ParticleSystem> particleSystem;

protected:
    void start() override;
    void update() override;
};
