#pragma once
// The live-data dashboard over the map while a record runs: one tile per figure (speeds, altitude,
// distance, climb, times and what is left of a followed route), refreshed every frame, plus the stop
// buttons. Numbers are written with French conventions (comma decimal, grouped thousands) whatever
// the machine's locale. Main thread only.
#include "app/VL_UnitSystemConvertion.h"
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/text/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {
class SceneObject;
namespace ui {
class Text;
}
} // namespace plat

enum class LiveDataTypes : std::int32_t {
    instantVerticalSpeed = 0,
    instantSpeed = 1,
    averageSpeed = 2,
    altitude = 3,
    totalDistance = 4,
    totalElevationGain = 5,
    totalElvationLoss = 6,
    time = 7,
    averageElevationGainSpeed = 8,
    routeRemainingTime = 9,
    routeRemainingDistance = 10,
    routeRemainingElevation = 11,
};

// The group separator of French numbers: a no-break space (U+00A0), which every font of the UI has.
inline constexpr std::string_view kFrenchGroupSeparator = "\xC2\xA0";

// `value` under fr-FR conventions with a .NET-style format: "nK" (grouped, K decimals, "n" = 2),
// "FK" (not grouped), or a custom pattern of "0", "#", "," and "." ("0.0", "#,##0.00"). Halves round
// away from zero. Not finite: "NaN", "∞", "-∞". Any thread.
std::string frenchNumberText(double value, std::string_view format);
// Whole hours (not the hour of the day), minutes and seconds: 25 h reads "25:00:00". Negative spans
// read as 0.
std::string liveTimeText(plat::TimeSpan span);

class LiveDataDisplayService : public KaltoSingleton<LiveDataDisplayService> {
public:
    static constexpr std::string_view kTypeName = "LiveDataDisplayService";
    plat::Handle<plat::SceneObject> canvas;
    void show();
    void hide();

protected:
    void start() override { hide(); }
};

class VL_LiveDataDisplayCtrl : public plat::Component {
public:
    LiveDataTypes dataToDisplay = LiveDataTypes::instantSpeed;
    UnitOfMeasure dataUnit = UnitOfMeasure::none;
    std::string toStringFormat = "n0";
    std::string titleTerm;
    plat::Handle<plat::ui::Text> value;
    plat::Handle<plat::ui::Text> label;

    // The figure's text now ("" for a value outside the table).
    std::string valueText() const;

protected:
    void update() override;
};

class VL_LiveDataDisplayMainCtrl : public plat::Component {
public:
    plat::Handle<plat::SceneObject> target;
    plat::Handle<plat::SceneObject> trackRecordStopBtn;

    void stopTrackRecord();
    void stopRouteFollow();

protected:
    void update() override;
};

// An older label bound by name to a published value of the recorder ("ElapsedTime").
class TrackDataLabelDisplay : public plat::Component {
public:
    plat::Handle<plat::ui::Text> valueText;
    plat::Handle<plat::ui::Text> TitleText;
    std::string titleTerm;
    std::string valueName = "speed";
    UnitOfMeasure inputUnit = UnitOfMeasure::none;
    std::string toStringFormat = "n0";

protected:
    void start() override;
    void update() override;

private:
    bool bound_ = false;
};

// Carry no behaviour.
class TrackDataDisplay : public plat::Component {
public:
    plat::Handle<plat::ui::Text> label;
};
class TotalDistanceDisplay : public TrackDataDisplay {};
class VerticalSpeedDisplay : public TrackDataDisplay {};
