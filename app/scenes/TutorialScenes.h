#pragma once
// The first-use tutorial's scene ("FirstUseTutorialV3": welcome, location and sport slides, then
// the chosen sport's slides, with the intro videos in two player slots) and the onboarding pages'
// additive scene ("FirstUseTutorialV2", over the globe).

namespace vallora {

inline constexpr const char* kFirstUseTutorialScene = "FirstUseTutorialV3";
inline constexpr const char* kOnboardingScene = "FirstUseTutorialV2";
// The tutorial's canvas object and the slides' container.
inline constexpr const char* kTutorialCanvasObject = "TutorialCanvas";
inline constexpr const char* kOnboardingCanvasObject = "OnboardingCanvas";

void registerTutorialScenes();

} // namespace vallora
