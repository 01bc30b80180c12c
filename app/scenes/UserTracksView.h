#pragma once
// The track library's screen ("UserTracks") of the map: the list of the user's tracks or routes
// with its spinner and title, the watch list, the GPX import and the close button; the list service
// sits on an object of its own so that the side menu, deep links and web imports find it whether the
// screen was built or not.

class Vallora_AppViewManager;

namespace vallora {

inline constexpr const char* kUserTracksView = "UserTracks";
inline constexpr const char* kUserTrackRowTemplate = "UserTrackRow";

// Registers the screen's template and the row template; called with the map scene's registration.
void registerUserTracksTemplates();
// Places the list service in the scene being built and adds the screen to `views`.
void buildUserTracks(Vallora_AppViewManager& views);

} // namespace vallora
