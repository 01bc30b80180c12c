#pragma once
// A plain text label on the globe (peak names and the like): a world-space text on a child object
// "MarkerText" that turns to the camera and grows with distance (scale d / 300) so it keeps its size
// on screen. Registered with VL_FastTextMarkerNoOverlapService from creation to Delete, which hides
// labels that are behind the camera, off the screen sideways or covered by a nearer label.
// Made through KaltoMapFeaturesService::addMarker (text); main thread only.
#include "engine/geo/VL_Location.h"
#include "layers/features/KaltoFeature.h"
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"

#include <memory>
#include <string>

namespace plat {
class Canvas;
class RectTransform;
class SceneObject;
namespace ui {
class Text;
}
} // namespace plat
class KaltoTilePosition;

class FastTextMarker : public KaltoFeature {
public:
    static constexpr int kDefaultMaxCharacterWidth = 20;
    // The label's own size: scale = distance / kScaleDistance.
    static constexpr float kScaleDistance = 300.f;
    // Text units per font-size unit: a font size of 10 is one world unit tall.
    static constexpr float kUnitsPerFontSize = 0.1f;

    plat::Handle<plat::SceneObject> camTransform; // the main camera's object, at creation
    KaltoTilePosition* position = nullptr;
    std::shared_ptr<VL_Location> location = std::make_shared<VL_Location>();
    plat::ui::Text* textMesh = nullptr;
    plat::RectTransform* textGoTransform = nullptr;

    void setCoords(float lat, float lng, float altitude);
    void setText(const std::string& text, int maxCharacterWidth);
    void setTextColor(float r, float g, float b, float a);
    // Only the default font exists here: the name is kept for callers and logged once if unknown.
    void setFont(const std::string& fontName);
    void setTextFontSize(float size);
    float textFontSize() const { return fontSize_; }
    void setOutline(float r, float g, float b, float a, float width);
    void show();
    void hide();

    void Delete() override;
    std::optional<KaltoGeoBounds> getBounds() const override { return std::nullopt; }

    // The per-frame turn and scale (public for benchmarks).
    void faceCamera();

protected:
    void awake() override;
    void update() override { faceCamera(); }
    void onDestroy() override;

private:
    float fontSize_ = 36.f;
    bool registered_ = false;
};
