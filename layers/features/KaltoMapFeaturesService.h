#pragma once
// The one way to put features on the globe and take them off: icon and 3D markers, text labels,
// lines and GPX files drawn as lines. Main thread only; the features it returns live until their
// Delete (or removeFeature, or the end of their scene): hold them through plat::Handle across frames.
#include "engine/core/KaltoSingleton.h"
#include "engine/geo/VL_Location.h"
#include "layers/features/KaltoMarker.h"
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"

#include <memory>
#include <string>
#include <string_view>

namespace plat {
class Canvas;
class SceneObject;
struct Sprite;
} // namespace plat
class FastTextMarker;
class KaltoFeature;
class KaltoLine;

class KaltoMapFeaturesService : public KaltoSingleton<KaltoMapFeaturesService> {
public:
    static constexpr std::string_view kTypeName = "KaltoMapFeaturesService";
    // The line colour of displayGPX: the bytes 255, 235, 4.
    static constexpr plat::Color kGpxLineColor{1.f, 0.92156863f, 0.015686275f, 1.f};
    static constexpr float kGpxLineWidth = 0.38f;

    // The world-space canvas of icons and 3D markers (scene-set; made on first use when unset).
    plat::Handle<plat::Canvas> canvas;
    std::shared_ptr<plat::Sprite> defaultMarkerSprite;

    KaltoMarker* addMarker(std::shared_ptr<plat::Sprite> icon, float lat, float lng, float altitude,
                           float sizeX, float sizeY, KaltoMarkerDisplayMode displayMode,
                           bool displayVerticalLine);
    // `model` is an object the caller instantiated; it becomes the marker's child.
    KaltoMarker* add3DMarker(plat::SceneObject* model, float lat, float lng, float altitude,
                             const plat::Vector3& scale, const plat::Quaternion& rotation);
    FastTextMarker* addMarker(float lat, float lng, float altitude, float fontSize, const std::string& text);
    // With seeTrough the segments go to the layer "DepthSeeTroughTerrainLayer".
    KaltoLine* addLine(float r, float g, float b, float a, float width, bool seeTrough);
    // A yellow see-through line through the points of the file (none drawn for a bad file: logged).
    KaltoLine* displayGPX(const std::string& path);
    std::shared_ptr<VL_LocationList> getPointsFromGpx(const std::string& path);
    void removeFeature(KaltoFeature* feature);

    // The canvas, made (world space, at the origin) when the scene set none.
    plat::Canvas* markerCanvas();
};
