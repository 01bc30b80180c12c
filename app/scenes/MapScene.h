#pragma once
// The "Map" scene: the background-job processor and callback caller, the globe configuration with
// its tile quadtree, the tile provider with the imagery layers (and their switcher) and the
// elevation source, the imagery processor and texture registry, the floating origin, the globe
// camera's rig with a sky behind it (with the see-through effect, the fog end and the world vectors
// for shaders), the map features service with the markers' world-space canvas, the desktop keys,
// and the weather and avalanche layers with their (hidden) panels.

namespace vallora {

inline constexpr const char* kMapScene = "Map";

// Registers the "Map" scene and the tile templates it grows its quadtree from.
void registerMapScene();

} // namespace vallora
