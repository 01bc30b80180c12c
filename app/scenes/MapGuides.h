#pragma once
// What the "Map" scene adds for finding one's way: the globe-view buttons (follow mode, compass,
// 2D/3D, share, help), the guided tours' overlay and the controls they point at, the theme with
// its styles, the help-centre and review views, and the usage-time and review services.

namespace vallora {

inline constexpr const char* kHelpCenterView = "HelpCenter";
inline constexpr const char* kAskForReviewView = "AskForReview";
inline constexpr const char* kTourOverlayObject = "Tutorials";
inline constexpr const char* kGlobeControlsObject = "GlobeControls";
inline constexpr const char* kRouteSuggestionsPanel = "RouteSuggestions";

// Registers the view templates; called with the map scene's registration.
void registerMapGuideTemplates();
// Builds into the map scene being loaded; after the view manager exists.
void buildMapGuides();

} // namespace vallora
