#pragma once
// The map scene's account and web pieces: the deep-link router, group joining, the web page bridge,
// the in-app browser with its toolbar, and the profile view ("UserProfile") of the view manager.
class Vallora_AppViewManager;

namespace vallora {

inline constexpr const char* kInAppBrowserCanvas = "InAppBrowserCanvas";

void buildAccountScreens(Vallora_AppViewManager& views);

} // namespace vallora
