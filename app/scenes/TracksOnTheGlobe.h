#pragma once
// The user tracks drawn on the globe: their manager with its colour palette, and the map's button that
// clears them.
namespace plat {
class SceneObject;
}

namespace vallora {

// Builds the manager and the palette into the current scene. Called once by the map scene's builder.
void buildTracksOnTheGlobe();
// The clear button, on the map's overlay canvas `overlay`; shown only while a track is drawn.
void buildClearTracksButton(plat::SceneObject& overlay);

} // namespace vallora
