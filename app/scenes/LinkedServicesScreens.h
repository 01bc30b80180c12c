#pragma once
// What the map scene holds for the user's sports and the outside accounts: the activity list (server
// ids 1, 9 and 10), the current-sport service with its sport button,
// the fitness-service link with its "Strava" list view, the watch links with
// their panel (view "WatchLinks"), and the older request builder.

class Vallora_AppViewManager;
namespace plat {
class SceneObject;
}

namespace vallora {

inline constexpr const char* kStravaView = "Strava";
inline constexpr const char* kWatchLinksView = "WatchLinks";
inline constexpr const char* kStravaRowTemplate = "StravaActivityRow";
inline constexpr const char* kSportButtonObject = "SportButton";

// Places the services under `root` and adds the two views to `views`.
void buildLinkedServices(plat::SceneObject& root, Vallora_AppViewManager& views);
// Registers the templates of the two views and of a list row.
void registerLinkedServiceTemplates();

} // namespace vallora
