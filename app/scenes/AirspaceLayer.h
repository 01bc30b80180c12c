#pragma once
// The airspace layer of the "Map" scene: the controller with its class files (names, alternative
// names, colours), the settings screen with a toggle per class, the base-altitude range and the
// display button, the airspace button that opens it, and the picking of volumes. Also registers
// the "Airspace" template the volumes are built from.
#include <vector>

namespace plat {
class SceneObject;
}

namespace vallora {

// The range of base altitudes the settings screen offers, whole metres.
inline constexpr int kAirspaceAltitudeMin = 0;
inline constexpr int kAirspaceAltitudeMax = 10000;

// The "Airspace" template: an object with a VL_AirSpaceMeshGenerator.
void registerAirspaceTemplates();
// Builds the layer's objects in the scene being built.
void buildAirspaceLayer();

} // namespace vallora
