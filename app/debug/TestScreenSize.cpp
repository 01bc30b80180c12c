/*
 * Gives test scenes figures on how tall an object appears, whether a ray meets a sphere, and what
 * happens when a large memory block is let go. The first two components recompute and log in every
 * update while their handle resolves. The third fills its block at start; the key and the pause
 * both lead to releaseMemory, which may run more than once.
 */
#include "app/debug/TestScreenSize.h"

#include "engine/tiles/KaltoTerrainRayCast.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/text/NumberText.h"

#include <random>

float TestScreenSize::DistanceAndDiameterToPixelSize(float distance, float diameter,
                                                     const plat::Renderer* renderer, float verticalFovDegrees,
                                                     int screenHeight) {
    if (!renderer || !renderer->isVisible()) return 0;
    // At the object's own place, or with no view, there is no size to give.
    if (!(distance > 0) || !(verticalFovDegrees > 0)) return 0;
    // For small angles diameter / distance is the angle in radians; 57.29578 turns it into
    // degrees, and its share of the field of view is its share of the screen height. Diameter 1 at
    // distance 100 with 60 degrees and 1080 pixels gives about 10.3.
    return diameter * 57.29578f * static_cast<float>(screenHeight) / (verticalFovDegrees * distance);
}

void TestScreenSize::update() {
    plat::SceneObject* target = go.get();
    if (!target) return;
    const float d = glm::distance(transform().position(), target->transform().position());
    const plat::Camera* cam = plat::Camera::main(world());
    plat::logInfo("----------");
    plat::logInfo(plat::floatText(d));
    // Without a main camera the field of view goes in as 0, which yields a size of 0 instead of a
    // division by zero.
    plat::logInfo(plat::floatText(
        DistanceAndDiameterToPixelSize(d, 1.f, target->getComponent<plat::Renderer>(),
                                       cam ? cam->fieldOfView() : 0.f, world().screen().height)));
}

void SphereRayCastTest::update() {
    const plat::SceneObject* sphere = testSphere.get();
    if (!sphere) return;
    const plat::Ray ray(transform().position(), plat::vec::right);
    const bool hit = KaltoTerrainRayCast::RaySphere(ray, sphere->transform().position(),
                                                    sphere->transform().localScale().x / 2.f);
    lastHit = hit;
    plat::logInfo(std::string("HIT : ") + (hit ? "True" : "False"));
}

void VL_TestMemoryRelease::start() {
    _textures = std::make_unique<std::vector<std::shared_ptr<plat::Texture>>>();
    doubles = std::make_unique<std::vector<double>>();
    // Reserving the full count first avoids regrowth, which would for a moment hold the old and
    // the new block together.
    doubles->reserve(count);
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    for (std::size_t i = 0; i < count; ++i)
        doubles->push_back(value(random));
}

void VL_TestMemoryRelease::update() {
    if (world().input().keyDown(plat::Key::F)) releaseMemory();
}

void VL_TestMemoryRelease::onApplicationPause(bool paused) {
    // A pause is also how the platform tells of a lost focus.
    if (paused) releaseMemory();
}

void VL_TestMemoryRelease::releaseMemory() {
    plat::logInfo("VL RELEASE MEMORY : destroyTextures ");
    // Textures free their pixels when the last owner lets go.
    _textures.reset();
    // Null after an earlier release, so a second key press or pause passes over this.
    if (doubles) {
        // clear() alone keeps the capacity and shrink_to_fit() is only a request; destroying the
        // vector below is what surely gives the block back.
        doubles->clear();
        doubles->shrink_to_fit();
    }
    doubles.reset();
    // No collector or asset unloading to ask for: memory is freed above.
    plat::logInfo("VL RELEASE MEMORY : destroyTextures, done. ");
}
