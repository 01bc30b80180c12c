#pragma once
// The settings view ("AppParams") of the map, and the services it relies on: the language service
// and the UI scale.

namespace vallora {

void registerSettingsView();
// Places VL_switchLanguage and VL_CanvasForceSize in the scene being built.
void buildSettingsServices();

} // namespace vallora
