/*
 * Registers the program's scenes and offers two helpers that wait for a scene by polling. Both
 * hand a step to hookUntilDone, which runs it each frame after input until it returns true. The
 * hooks keep a reference to the World, so that object has to outlive them.
 */
#include "app/scenes/LaunchScene.h"

#include "app/VL_LaunchViewCtrl.h"
#include "app/Vallora_FirstUseTutorialCtrl.h"
#include "app/scenes/MapScene.h"
#include "app/scenes/TutorialScenes.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <memory>

namespace vallora {
namespace {

void buildLaunch(plat::Scene&) {
    plat::SceneObject::create("LaunchView")->addComponent<VL_LaunchViewCtrl>();
}

bool mapLoaded(plat::World& world) {
    return world.findScene(kMapSceneName) != nullptr;
}

// A hook that removes itself after the first run in which `step` returns true.
void hookUntilDone(plat::World& world, std::function<bool()> step) {
    // The id is known only after addFrameHook returns, yet the callback needs it to remove itself;
    // the shared pointer lets the stored callback see the value assigned afterwards.
    auto id = std::make_shared<plat::World::HookId>(0);
    *id = world.addFrameHook(plat::FramePhase::AfterInput, [&world, id, step = std::move(step)] {
        if (step()) world.removeFrameHook(*id);
    });
}

} // namespace

void registerProgramScenes() {
    registerMapScene();
    registerTutorialScenes();
    plat::registerScene(kLaunchSceneName, buildLaunch);
}

void whenMapSceneLoaded(plat::World& world, std::function<void()> fn) {
    if (mapLoaded(world)) {
        fn();
        return;
    }
    hookUntilDone(world, [&world, fn = std::move(fn)] {
        if (!mapLoaded(world)) return false;
        fn();
        return true;
    });
}

void leaveFirstUseTutorialWhenShown(plat::World& world) {
    auto framesShown = std::make_shared<int>(0);
    hookUntilDone(world, [&world, framesShown] {
        // Tested first, so the hook also ends when the globe arrives without the tutorial being
        // shown.
        if (mapLoaded(world)) return true;
        if (!world.findScene(kFirstUseTutorialSceneName)) return false;
        // The first frame of the tutorial draws it; the press comes in the next.
        if ((*framesShown)++ == 0) return false;
        // Reached from the second frame that finds the tutorial: the first finds the counter at 0,
        // raises it to 1 and waits.
        auto* tutorial = world.findObjectOfType<Vallora_FirstUseTutorialCtrl>();
        if (!tutorial) {
            plat::logWarning("The first-use tutorial has no controller to end it");
            return true;
        }
        plat::logInfo("Headless run: leaving the first-use tutorial through its end");
        tutorial->UnloadScene();
        return true;
    });
}

} // namespace vallora
