#pragma once
// The "FirstUseTutorialV3" scene: for now one slide whose button ends the tutorial as its last
// slide would (the first use is then over, the full-screen spinner shows and "Map" replaces the
// scene over frames).

namespace vallora {

// The button that ends the tutorial; a headless run presses it as a user would.
inline constexpr const char* kTutorialEndButton = "TutorialEndBtn";

void registerFirstUseTutorialScene();

} // namespace vallora
