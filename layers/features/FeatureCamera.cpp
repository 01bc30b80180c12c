/*
 * Answers the camera questions from one cache that holds both cameras as handles. The getters all
 * go through cache(), which refreshes the two together, so within a frame they come from the same
 * lookup.
 */
#include "layers/features/FeatureCamera.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace features {
namespace {

// Thousands of markers ask every step: look the cameras up once per frame of the world.
struct Cache {
    const plat::World* world = nullptr;
    std::int64_t frame = -1;
    plat::Handle<plat::Camera> globe, main;
};

Cache& cache() {
    static Cache c;
    plat::World& w = plat::World::current();
    const std::int64_t frame = w.time().frameCount;
    // While neither camera is there, the lookup is repeated on every call, so the first camera to
    // appear is found even in the middle of a frame.
    if (c.world != &w || c.frame != frame || (!c.globe && !c.main)) {
        c.world = &w;
        c.frame = frame;
        c.main = plat::Camera::main(w);
        c.globe = nullptr;
        if (auto* earth = w.findObjectOfType<KaltoEarthCamera>()) c.globe = earth->GetCamera();
        // Covers both a scene without an earth camera and one whose GetCamera gives null.
        if (!c.globe) c.globe = c.main;
    }
    return c;
}

} // namespace

plat::Camera* globeCamera() {
    return cache().globe.get();
}

plat::Transform* globeCameraTransform() {
    plat::Camera* c = globeCamera();
    return c ? &c->transform() : nullptr;
}

plat::Camera* mainCamera() {
    return cache().main.get();
}

} // namespace features
