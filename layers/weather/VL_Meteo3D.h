#pragma once
// The 3D weather layer's one service: the forecast of a grid of points over the view (one request
// per point to the weather host, parsed off the main thread), the chosen hour and model, a cache of
// single-point forecasts (for thermals), and what is drawn from them: cloud volumes or wind
// particles in boxes between pressure levels, and thermal markers coloured by instability.
// Main thread only; parsing runs on a background job that captures only the answer's bytes.
#include "engine/core/KaltoSingleton.h"
#include "layers/VL_MarkerPlacer.h"
#include "layers/weather/MeteoData.h"
#include "platform/core/Handle.h"
#include "platform/effects/ColorGradient.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class VL_Location;

namespace plat {
class ParticleSystem;
class SceneObject;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace plat

enum class MeteoDataDisplay { clouds = 0, wind = 1 };

// Lower and upper value of a two-handle range filter and the limits its handles move between.
struct VL_IntRange {
    int lowerValue = 0;
    int upperValue = 0;
    int lowLimit = 0;
    int highLimit = 0;
};

class VL_Meteo3D : public KaltoSingleton<VL_Meteo3D> {
public:
    static constexpr std::string_view kTypeName = "VL_Meteo3D";
    static constexpr std::string_view kZoomInMessage =
        "You must zoom in to be able to load forecast for the area you are looking at.";
    static constexpr float kRequestTimeout = 30;
    static constexpr float kCellSizeMetres = 1200;
    static constexpr float kMaxWindBoxBase = 5000;
    // Bounds of the thermals list read from the main host.
    static constexpr std::size_t kMaxThermalsBytes = 4u << 20;
    static constexpr std::size_t kMaxThermals = 2000;

    using Forecast = std::shared_ptr<const TimedMeteoData>;
    using Completion = std::function<void(const Forecast&)>;
    using LocationPtr = std::shared_ptr<VL_Location>;

    // ---- data side
    std::string currentModel = "meteofrance";
    std::string modelDisplayName = "AROME";
    float forecastLengthInDays = 4;
    float allowedZoom = 10000;
    int time = 12; // hours after today 00:00 local
    std::vector<LocationPtr> requestCoords;
    // Forecast of each grid point, keyed by the point object, in the order the answers came.
    std::vector<std::pair<LocationPtr, Forecast>> forecastData;
    LocationPtr northWest, southEast;
    float cellWidth = 0, cellHeight = 0;
    float cellWidthInMeters = 0, cellHeightInMeters = 0;
    std::map<std::string, Forecast> cache; // by VL_Location::ToLatLngString

    // Where the view and the camera are read; tests replace them. Defaults: the view bounds on the
    // terrain and the globe camera (zoom, centre latitude and longitude).
    std::function<plat::Vector4()> viewBounds;
    std::function<float()> cameraZoom;
    std::function<plat::Vector2()> cameraLatLng;

    // The 113 hourly variable names, joined by ",".
    static const std::string& hourlyVariableList();
    // The forecast URL of a point for a model: weather host + "/v1/" + model + "?latitude=...".
    static std::string requestUrl(std::string_view host, std::string_view model, float lat, float lng);

    // The completion runs on the main thread, only when the answer came and could be read.
    void requestDataForOneLocation(const LocationPtr& location, Completion completion, bool useCache);
    void RefreshBoundsAndData(bool modelSwitch);
    void switchModel();
    void switchModelAndRefresh();
    void displayCrossSectionView(const LocationPtr& location);
    void incrementTimeIfDataExists(int increment);
    void displayNextHour();
    void displayPreviousHour();
    void displayNextDay();
    void displayPreviousDay();
    std::string getTimeString(bool showDay) const;
    // Instability of the layer above `levelIndex` for air lifted from `groundAltitude`, 0..1.
    static float getInstability(const MeteoData* data, int levelIndex, float groundAltitude);
    // The level a thermal at `altitude` starts in: the last level below it (0 when none is).
    static int thermalLevelIndex(const MeteoData& data, float altitude);
    void clearForecastDataAndDisplay();
    // Lays the grid over a view box (min lng, min lat, max lng, max lat) and appends its points
    // (those not listed yet). The first step of a refresh without model switch.
    void layGrid(const plat::Vector4& bounds);
    // The hour of the chosen time: today 00:00 local + `time` hours.
    plat::DateTime chosenHour() const;

    // ---- display side
    plat::Handle<plat::SceneObject> meteoCanvas;
    plat::Handle<plat::SceneObject> crossSectionView;
    std::string cloudTemplate = "MeteoCloudVolume";
    std::string windTemplate = "MeteoWindBox";
    plat::ColorGradient windColorGradient, tempColorGradient, thermikColorGradient;
    std::shared_ptr<plat::Sprite> thermikMarkerSprite;
    MeteoDataDisplay meteoDataToDisplay = MeteoDataDisplay::clouds;
    float cloudParticleSize = 200;
    struct DrawnMarker {
        IVL_MarkerPlacer::MarkerId id = 0;
        plat::Handle<plat::SceneObject> content;
    };
    std::vector<DrawnMarker> markerInstances;
    std::vector<IVL_MarkerPlacer::MarkerId> thermals;
    bool displayThermal = false;
    VL_IntRange windFilter{0, 100, 0, 100};
    VL_IntRange altitudeFilter{0, 9000, 0, 9000};
    plat::Handle<plat::ui::Text> timeLabel, modelLabel, refreshBtnText;
    plat::Handle<plat::ui::Image> refreshBtnImage;
    float lastTime = 0, lastWindFilterMin = 0, lastWindFilterMax = 0, lastAltitudeFilterMin = 0,
          lastAltitudeFilterMax = 0;
    float timestampOfLastRefresh = 0;

    void toggletMeteo();
    void enableMeteo();
    void disableMeteo();
    bool isPanelShown() const { return panelShown_; }
    void SwitchMeteoDisplay();
    void toggleThermalDisplay();
    void clearThermalDisplay();
    void filterChanged() { refreshDisplay(false); }
    void refreshDisplay(bool force);
    void displayMeteoData(const LocationPtr& point, const TimedMeteoData& data);
    void clearForecastDisplay();
    plat::Color getColorForWindSpeed(float kmh) const { return windColorGradient.evaluate(kmh / 40.f); }
    plat::Color getColorForTemperature(float celsius) const {
        return tempColorGradient.evaluate((celsius + 10.f) / 40.f);
    }
    static void ModifyBurstCount(int count, plat::ParticleSystem& system);
    // Redraws done so far (each removes and recreates every box).
    int redrawCount() const { return redraws_; }

    // The default look: gradients and the two templates (registered once).
    static void registerTemplates();

protected:
    void awake() override;
    void update() override;

private:
    void storeForecast(const LocationPtr& point, Forecast forecast);
    void DisplayClouds(const VL_Location& point, const MeteoData& d);
    void DisplayWind(const VL_Location& point, const MeteoData& d);
    plat::SceneObject* placeBox(const std::string& templateName, const VL_Location& point, float base,
                                float top);
    void displayThermals();
    void emptyThermalList();
    void saveParameters();
    void showPanel(bool shown);
    double sceneTime() const;

    bool panelShown_ = false;
    int redraws_ = 0;
    // Bumped when the thermal list is emptied, so that forecasts of older thermals are dropped.
    std::uint64_t thermalGeneration_ = 0;
};
