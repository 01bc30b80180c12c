#pragma once
// The program's first scene, "Launch": its VL_LaunchViewCtrl replaces it at once with the first-use
// tutorial or the globe. Also what the program needs around the launch: every scene registered,
// work that waits for the globe scene, and the headless run's way through the tutorial.
#include <functional>

namespace plat {
class World;
}

namespace vallora {

// Registers "Launch", "FirstUseTutorialV3" and "Map" (with their templates).
void registerProgramScenes();

// Runs `fn` once, as soon as a "Map" scene has been built (its components awake, not started):
// at once when one is loaded, else at the start of the frame that loaded it.
void whenMapSceneLoaded(plat::World& world, std::function<void()> fn);

// While the first-use tutorial shows, runs its end once (what its last button runs), after the
// first frame drew it.
void leaveFirstUseTutorialWhenShown(plat::World& world);

} // namespace vallora
