#pragma once
// The map's menus: the side menu (a view that stays, "MapSideMenuScene") with its button, the
// toolbox ("ToolBoxBtn") fanning out the tool buttons, the close-on-touch handler, and the settings
// view ("AppParams") with the UI scale and the language service, and the notification service.

class Vallora_AppViewManager;

namespace vallora {

inline constexpr const char* kSideMenuView = "MapSideMenuScene";
inline constexpr const char* kSettingsView = "AppParams";
inline constexpr const char* kToolBoxButton = "ToolBoxBtn";
// The toolbox's topo entry, which the route tour points at.
inline constexpr const char* kTopoToolButton = "Topos";

// Adds the menus to the scene being built and their views to `views`.
void buildMapMenus(Vallora_AppViewManager& views);

} // namespace vallora
