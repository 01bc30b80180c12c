#pragma once
// The "Map" scene: the globe configuration with its tile quadtree, the floating origin, the globe
// camera's rig with a sky behind it, and the desktop keys.

namespace vallora {

inline constexpr const char* kMapScene = "Map";

// Registers the "Map" scene and the tile templates it grows its quadtree from.
void registerMapScene();

} // namespace vallora
