#pragma once
// The forecast of one point as a time-height diagram: one column per hour of the shown day, one row
// per pressure level from the ground up. Each display rebuilds the page's columns, hour labels,
// weather icons, precipitation columns, cells and altitude labels; the records below are what the
// view's widgets show. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "layers/weather/MeteoData.h"
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VL_Location;
namespace plat {
struct Sprite;
class SceneObject;
namespace ui {
class Text;
}
} // namespace plat

struct WeatherCodeIcon {
    std::int32_t code = 0;
    std::shared_ptr<plat::Sprite> icon;
};

// One cell of the diagram.
struct CrossSectionViewCell {
    std::string windLabel;
    bool windLabelShown = false;
    plat::Color windLabelColor{1, 1, 1, 1};
    bool windArrowShown = false;
    float windArrowRotation = 0; // clockwise on screen, degrees
    plat::Color windArrowColor{1, 1, 1, 1};
    bool cloudCoverShown = false;
    float cloudCoverAlpha = 0;
    bool instabilityShown = false;
    float instabilityAlpha = 0;
    bool noData = false;
    float temp = 0, temp2m = 0, adiabaticTemp = 0; // the last instability computation

    void Init(const MeteoData* data, int levelIndex, float groundAltitude, int underTerrainIndex,
              bool showTemp);
};

class CrossSectionViewCtrl : public KaltoSingleton<CrossSectionViewCtrl> {
public:
    static constexpr std::string_view kTypeName = "CrossSectionViewCtrl";

    struct HourColumn {
        std::string hourLabel;                     // "14h"
        std::shared_ptr<plat::Sprite> weatherIcon; // null: the icon slot's image is hidden
        bool hasData = false;
        float precipitationAlpha = 0;
        std::string precipitationLabel;
        bool precipitationLabelShown = false;
        std::vector<CrossSectionViewCell> cells; // level 0 first
    };

    std::vector<WeatherCodeIcon> weatherCodeIcons;
    plat::Handle<plat::SceneObject> view; // the view's root, shown and hidden
    // Where the diagram's widgets go (any may be absent): the cells (a grid, filled row by row from
    // the top level down), one hour label, weather icon and precipitation column per hour, and one
    // altitude label per row.
    plat::Handle<plat::SceneObject> container, hoursContainer, weatherCodeContainer, columnsContainer,
        altitudeLabelContainer;
    plat::Handle<plat::ui::Text> dateLabel, snowfallLabel, modelTxt;
    std::vector<std::string> altitudeLabels;
    std::vector<HourColumn> columns;
    std::string snowfallText;
    int forecastLengthInHours = 24;
    int rowNumbers = 11;
    int dayShift = 0;
    std::shared_ptr<const TimedMeteoData> currentForecastData;
    std::shared_ptr<VL_Location> currentForecastPos;
    bool showTemp = false;
    int scrollPosition = 0; // first hour shown

    void displayData(std::shared_ptr<const TimedMeteoData> data, std::shared_ptr<VL_Location> location);
    void NextDay();
    void PreviousDay();
    void toggleWindTemp();
    void close();
    void show();
    bool isShown() const { return shown_; }
    void switchModelAndRefresh();
    std::string getTimeString() const;
    std::shared_ptr<plat::Sprite> GetWeatherIcon(std::int32_t code) const;

    // The forecast's entry for the reference hour (today 12:00), or, without it, the nearest hour
    // the forecast holds; null for an empty forecast.
    static const MeteoData* referenceHour(const TimedMeteoData& data);
    static int underTerrainIndex(const MeteoData* noon, float groundAltitude);
    static std::string precipitationText(const MeteoData& d);
    static std::string roundedText(float v); // nearest whole number, halves to even

protected:
    void update() override;

private:
    void cleanContainerChilds();
    void buildWidgets();
    bool shown_ = false;
};
