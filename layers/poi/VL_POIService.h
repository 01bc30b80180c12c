#pragma once
// Points of interest of the makers' POI service around the point the globe camera looks at. A panel
// lists the categories as rows and the user's tags as chips; closing it queries the enabled
// categories and hands the enabled tags to the user points. The layer queries again when the camera
// target moved more than 5 km and more than 2 s passed since the last query. Summits (category 335)
// are named peak labels 500 m above the peak on a thin line, decluttered every frame so that nearer
// labels win. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/geo/VL_Location.h"
#include "layers/poi/VL_POIAnswer.h"
#include "layers/poi/VL_POILine.h"
#include "platform/core/Handle.h"
#include "platform/text/DateTime.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {
class RectTransform;
class SceneObject;
struct Sprite;
} // namespace plat
class KaltoMarker;

class VL_POIService : public KaltoSingleton<VL_POIService> {
public:
    static constexpr std::string_view kTypeName = "VL_POIService";
    static constexpr std::int32_t kSummitCategory = 335;
    static constexpr float kRequeryDistance = 5000.f; // metres
    static constexpr double kRequeryDelay = 2.0;      // seconds
    static constexpr float kBoxHalfSize = 0.2f;       // degrees

    // Set by the scene.
    std::string rowTemplate;  // object template of a VL_POILine row
    std::string chipTemplate; // object template of a VL_TagCtrl chip
    std::vector<VL_POIdata> POICategories;
    plat::Handle<plat::SceneObject> container;
    plat::Handle<plat::SceneObject> canvas;
    plat::Handle<plat::SceneObject> userTagsContainer;
    std::shared_ptr<plat::Sprite> markerTextBackgroundSprite;
    float textRotationtAngle = 45.f;

    std::vector<plat::Handle<VL_POILine>> lines;
    VL_Location lastMapUpdateLocation;
    plat::DateTime lastMapUpdate; // local
    std::vector<plat::Handle<KaltoMarker>> mapMarkers;
    // Each labelled marker with its label rectangle.
    std::vector<std::pair<plat::Handle<KaltoMarker>, plat::Handle<plat::RectTransform>>> mapMarkersRect;

    void showUI();
    void hideUI();
    void enableSummitNames(bool enabled);
    std::vector<std::int32_t> getCategories() const;
    std::vector<std::string> getActiveTags() const;
    VL_Location getCameraLocation() const;
    // No category: clears the map and sends nothing.
    void getPOIsList(std::function<void(const VL_POIAnswer&)> callback, const std::vector<std::int32_t>& ids,
                     const VL_Location& location);
    void UpdateMap(const VL_POIAnswer& answer);
    void clearMap();

    // The query body for the box around a location (public for tests and benchmarks).
    static std::string requestBody(const std::vector<std::int32_t>& ids, const VL_Location& location);
    // The declutter of one frame (public for benchmarks).
    void declutterLabels();

protected:
    void start() override;
    void update() override;

private:
    void drawFeature(const VL_POIFeature& f);
    struct Box {
        float minX, minY, maxX, maxY, depth;
    };
    std::vector<Box> boxes_;
};

// Whether the two screen boxes overlap once both are turned by -angle degrees about the screen
// origin (strict comparisons, as the declutter tests them).
bool rotatedBoxesOverlap(plat::Vector2 aMin, plat::Vector2 aMax, plat::Vector2 bMin, plat::Vector2 bMax,
                         float angleDegrees);
