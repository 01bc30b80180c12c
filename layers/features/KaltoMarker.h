#pragma once
// An icon or 3D-model marker on the globe. Its object ("KaltoMarker" or "Kalto3DMarker", under the
// map-features canvas) carries the UI image of the icon, a pointer-event trigger for clicks, a
// rectangle transform and a tile position. Every physics step it keeps the icon's size on screen
// (scale d / 2000) and turns it: flat on the globe along its heading (EllipsoidTangent), or facing
// the camera (any other mode).
//
// Made and removed through KaltoMapFeaturesService; main thread only. The vertical line is a
// KaltoLine owned by the marker and held weakly: a line destroyed elsewhere reads as absent. A label
// added by setText shows from the next frame, unless the marker died in between.
#include "engine/geo/VL_Location.h"
#include "layers/features/KaltoFeature.h"
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"
#include "platform/ui/PointerEventData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {
class RectTransform;
class SceneObject;
class Texture;
class Transform;
struct Sprite;
namespace ui {
class EventTrigger;
class Image;
struct EventTriggerEntry;
} // namespace ui
} // namespace plat
class KaltoLine;
class KaltoTilePosition;

enum class KaltoMarkerDisplayMode : std::int32_t { EllipsoidTangent = 0, FaceCamera = 1, Mesh = 2 };

class KaltoMarker : public KaltoFeature {
public:
    static constexpr const char* kShader = "Kalto/KaltoMarker";
    static constexpr const char* kMaskedShader = "Kalto/KaltoMarkerMasked";
    static constexpr float kVerticalLineWidth = 0.2f;
    // Distance at which an icon is drawn at its own size: scale = distance / kKeepSizeDistance.
    static constexpr float kKeepSizeDistance = 2000.f;

    plat::ui::EventTrigger* markerEvents = nullptr;
    plat::ui::Image* markerIcon = nullptr;
    plat::RectTransform* rectTransform = nullptr;
    KaltoTilePosition* position = nullptr;
    plat::Handle<plat::SceneObject> camTransform; // the main camera's object, taken at creation
    std::shared_ptr<VL_Location> location = std::make_shared<VL_Location>();
    plat::Handle<KaltoLine> lineRenderer;
    std::string text;
    plat::Color verticalLineColor{1, 0, 0, 1};
    KaltoMarkerDisplayMode displayMode = KaltoMarkerDisplayMode::EllipsoidTangent;
    bool displayVerticalLine = false;
    float scaleX = 1, scaleY = 1;
    bool keepSize = true;
    float verticalLineGroundAltitude = -10000;

    void setCoords(float lat, float lng, float altitude, bool terrainLimitMinHeight);
    // The marker's own record, not a copy.
    const std::shared_ptr<VL_Location>& getLocation() const { return location; }
    void setHeading(float heading) { location->bearing = heading; }
    float getHeading() const { return location->bearing; }
    void setIcon(std::shared_ptr<plat::Sprite> sprite);
    void setIconSize(float sizeX, float sizeY);
    void setColor(float r, float g, float b, float a);
    void setPivot(float x, float y);
    void setMask(std::shared_ptr<plat::Texture> mask);
    void setDisplayMode(KaltoMarkerDisplayMode mode) { displayMode = mode; }
    void setKeepSizeMode(bool keep) { keepSize = keep; }
    // The named layer for the object and all its descendants (an unknown name is logged).
    void setLayer(const std::string& layerName);
    void setVerticalLineDisplay(bool display);
    void setVerticalLineDisplay(bool display, float groundAltitude);
    // Used when the line is next created; an existing line keeps its colour.
    void setVerticalLineColor(float r, float g, float b, float a);
    // The model becomes a child of the marker (the icon is switched off).
    void set3DMarker(plat::SceneObject* model, const plat::Vector3& scale, const plat::Quaternion& rotation);
    void set3DMarkerColor(float r, float g, float b, float a);
    // Adds a label (every call adds one), shown from the next frame.
    void setText(const std::string& label, std::shared_ptr<plat::Sprite> backgroundSprite,
                 int maxCharacterWidth, plat::Color color, plat::Vector3 localPosition,
                 plat::Color backgroundColor, float fontSize, float backgroundPadding, float angle,
                 float pivotX, float pivotY, float padding);
    bool hasText() const { return !text.empty(); }
    void show();
    void hide();
    bool isShowing() const;
    // Adds a pointer-click entry (event id 4) that calls the action; entries accumulate.
    void setOnClickEvent(std::function<void(plat::PointerEventData&)> action);
    void addListener(std::shared_ptr<plat::ui::EventTriggerEntry> entry);
    void removeListener(const std::shared_ptr<plat::ui::EventTriggerEntry>& entry);
    void removeAllListener();

    void Delete() override;
    // A box of the marker's location alone, at its altitude.
    std::optional<KaltoGeoBounds> getBounds() const override;

    // The per-step size and orientation (public for benchmarks).
    void physicsStep();

protected:
    void awake() override;
    void fixedUpdate() override { physicsStep(); }

private:
    void placeAtLocation();
    void applyVerticalLineRule();
};
