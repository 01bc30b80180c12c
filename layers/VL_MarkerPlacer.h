#pragma once
// How the weather and avalanche layers put markers on the globe: an icon marker (a picture facing
// the camera, with a colour and a tap action) or a 3D marker (a scene object placed at a geographic
// position with its up axis along the local vertical). The default placer puts plain scene objects
// on the globe; the map features service takes its place once it is in the tree. Tests hand in a
// recording placer. Main thread only.
#include "platform/math/MathTypes.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace plat {
class SceneObject;
struct Sprite;
} // namespace plat

struct VL_IconMarkerSpec {
    float lat = 0, lng = 0, altitude = 0;
    std::shared_ptr<plat::Sprite> icon;
    plat::Vector2 size{1, 1};
    bool faceCamera = true;
    bool verticalLine = false;
    plat::Color color{1, 1, 1, 1};
    std::function<void()> onTap;
};

class IVL_MarkerPlacer {
public:
    using MarkerId = std::uint64_t; // 0 is no marker
    virtual ~IVL_MarkerPlacer() = default;

    virtual MarkerId addMarker(const VL_IconMarkerSpec& spec) = 0;
    // `content` becomes the marker's child; the marker owns it from then on.
    virtual MarkerId add3DMarker(plat::SceneObject& content, float lat, float lng, float altitude,
                                 float scale) = 0;
    virtual void setColor(MarkerId id, const plat::Color& color) = 0;
    // Removes the marker and what it holds; an unknown id is ignored.
    virtual void removeFeature(MarkerId id) = 0;
};

// The placer in use: the one installed, else the default scene-object placer.
IVL_MarkerPlacer& markerPlacer();
// Installs a placer (null: back to the default); the caller keeps it alive while installed.
void setMarkerPlacer(IVL_MarkerPlacer* placer);
