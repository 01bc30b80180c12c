#pragma once
// The data sources of the "Map" scene: the imagery layers the user can choose, in list order, and
// the elevation source. The first layer is the satellite layer, the one whose offline folder the
// generated sample area fills, so the globe shows imagery with no network on a fresh install.
#include <vector>

namespace plat {
class SceneObject;
}
class GeoTiffElevationProvider;
class ImageryProvider;

namespace vallora {

// The sample offline area the program ships as its embedded default, and the layer it is cut for.
inline constexpr const char* kSampleAreaName = "Sample area (generated)";
inline constexpr const char* kSampleLayerProviderId = "satellite";
inline constexpr const char* kSampleLayerExtension = "jpg";
// The sources of the sample that the layer shows: the world picture of a Debian package and the
// generated relief.
inline constexpr const char* kSampleLayerAttribution =
    "Vallora | Sample area: world picture of the Debian package xplanet-images, generated relief";

// The deepest zoom any listed layer serves.
inline constexpr int kDeepestLayerZoom = 19;

// Adds every imagery layer as a child object of `parent`; returns them in list order.
std::vector<ImageryProvider*> buildImageryLayers(plat::SceneObject& parent);
// Adds the terrain source (float GeoTIFF tiles of the terrain server) to `parent`.
GeoTiffElevationProvider* buildElevationSource(plat::SceneObject& parent);

} // namespace vallora
