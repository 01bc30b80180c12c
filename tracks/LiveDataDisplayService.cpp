/*
 * Turns the state of the running record and the followed route into display text and switches the
 * panels around it. On each frame a tile asks the recorder's stats computer or the route follower
 * for a raw figure, scales it, converts it to the tile's unit and lets frenchNumberText write it;
 * durations go through liveTimeText instead. Services are looked up again on each call, so a
 * missing one gives an empty text or no action. The stop handlers only give orders to the
 * recorder, and the panel switch picks up the resulting follow mode on a later frame.
 */
#include "tracks/LiveDataDisplayService.h"

#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/core/SceneObject.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/ui/Text.h"
#include "tracks/VL_RouteFollowService.h"
#include "tracks/VL_TrackRecorderService.h"
#include "tracks/VL_UserTrackLiveStatsComputer.h"
#include "tracks/VL_UserTrackStatsComputer.h"

#include <cmath>
#include <fmt/format.h>

namespace {

std::string tr(std::string_view term) {
    return plat::LocalizationManager::instance().getTranslation(term);
}

struct NumberFormat {
    int decimals = 0;
    bool grouped = false;
    bool known = true;
};

// Reduces a format to a decimal count and a grouping flag. "n1" gives one decimal, grouped.
// "#,##0.00" has its dot at index 5 of 8 characters, so 8 - 5 - 1 = 2 decimals, and the comma
// before the dot turns grouping on. A character outside both forms gives known = false, which
// makes the caller print the plain number.
NumberFormat parseFormat(std::string_view f) {
    NumberFormat out;
    // An empty format reads like a bare "n": grouped, two decimals.
    if (f.empty()) return {2, true, true};
    const char kind = f[0];
    if (kind == 'n' || kind == 'N' || kind == 'f' || kind == 'F') {
        out.grouped = kind == 'n' || kind == 'N';
        out.decimals = 2;
        if (f.size() > 1) {
            int d = 0;
            for (char c : f.substr(1)) {
                if (c < '0' || c > '9') return {0, false, false};
                d = d * 10 + (c - '0');
                // Clamped inside the loop, so that a long run of digits cannot overflow d: "n99"
                // goes 9, 99, then 15.
                if (d > 15) d = 15;
            }
            out.decimals = d;
        }
        return out;
    }
    const std::size_t dot = f.find('.');
    for (char c : f)
        if (c != '0' && c != '#' && c != ',' && c != '.') return {0, false, false};
    // Without a dot, substr takes the whole pattern, so the comma of "#,##0" is still found.
    out.grouped = f.substr(0, dot).find(',') != std::string_view::npos;
    if (dot != std::string_view::npos) out.decimals = static_cast<int>(f.size() - dot - 1);
    return out;
}

} // namespace

// Rounds the magnitude to a whole number of the last decimal place and then cuts its digits as
// text, so a carry reaches the whole part by itself: 9.96 with "n1" scales to 99.6, rounds to 100
// and reads "10,0". The sign, the groups and the comma are put on afterwards, which keeps the
// machine's locale out of the result.
std::string frenchNumberText(double value, std::string_view format) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "\xE2\x88\x9E" : "-\xE2\x88\x9E";
    const NumberFormat nf = parseFormat(format);
    if (!nf.known) return fmt::format("{}", value); // an unknown pattern: the plain number
    const double scale = std::pow(10.0, nf.decimals);
    const double rounded = std::round(std::fabs(value) * scale); // halves away from zero
    std::string digits = fmt::format("{:.0f}", rounded);
    // Pads with zeros so that at least one digit is left for the whole part. 0.05 with two
    // decimals gives "5", padded to "005" and cut into "0" and "05"; without this the substr
    // length below would wrap around.
    if (digits.size() <= static_cast<std::size_t>(nf.decimals))
        digits.insert(0, static_cast<std::size_t>(nf.decimals) + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(nf.decimals));
    const std::string frac = digits.substr(whole.size());
    std::string out;
    // Tests the rounded figure as well, so that -0.4 without decimals reads "0" and not "-0".
    if (value < 0 && rounded != 0) out = "-";
    if (nf.grouped) {
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // A separator goes in where the count of digits still to write is a multiple of three:
            // in "1234567" that is at i = 1 and i = 4, giving 1, 234 and 567.
            if (i > 0 && (whole.size() - i) % 3 == 0) out += kFrenchGroupSeparator;
            out += whole[i];
        }
    } else {
        out += whole;
    }
    if (!frac.empty()) out += "," + frac;
    return out;
}

// Integer division drops the started second, so the clock moves on only when a second is complete.
// 3725 s gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, "01:02:05". Hours get wider than
// two digits when they need to.
std::string liveTimeText(plat::TimeSpan span) {
    const std::int64_t total = std::max<std::int64_t>(0, span.ticks / plat::TimeSpan::kTicksPerSecond);
    return fmt::format("{:02}:{:02}:{:02}", total / 3600, total / 60 % 60, total % 60);
}

void LiveDataDisplayService::show() {
    if (plat::SceneObject* c = canvas.get()) c->setActive(true);
}

void LiveDataDisplayService::hide() {
    if (plat::SceneObject* c = canvas.get()) c->setActive(false);
}

std::string VL_LiveDataDisplayCtrl::valueText() const {
    VL_TrackRecorderService* recorder = VL_TrackRecorderService::Instance();
    // Borrowed from the recorder for this call only. It can be null while the recorder exists,
    // which is why the time case tests the recorder itself.
    const VL_UserTrackLiveStatsComputer* stats = recorder ? recorder->statsComputer.get() : nullptr;
    VL_RouteFollowService* follow = VL_RouteFollowService::Instance();
    auto number = [this](float v) {
        return frenchNumberText(VL_UnitSystemConvertion::Convert(v, dataUnit), toStringFormat);
    };
    switch (dataToDisplay) {
    case LiveDataTypes::instantVerticalSpeed:
        return stats ? number(stats->getInstantSpeed(SpeedType::vertical) * 3600.f) : std::string();
    case LiveDataTypes::instantSpeed:
        return stats ? number(stats->getInstantSpeed(SpeedType::horizontal) * 3.6f) : std::string();
    case LiveDataTypes::averageSpeed:
        return stats ? number(stats->getAverageSpeed() * 3.6f) : std::string();
    case LiveDataTypes::altitude:
        return stats ? number(stats->getLastAltitude()) : std::string();
    case LiveDataTypes::totalDistance:
        return stats ? number(stats->getTotalDistance() / 1000.f) : std::string();
    case LiveDataTypes::totalElevationGain:
        return stats ? number(stats->getTotalElevation(true)) : std::string();
    case LiveDataTypes::totalElvationLoss:
        return stats ? number(stats->getTotalElevation(false)) : std::string();
    case LiveDataTypes::time:
        return recorder ? liveTimeText(recorder->ElapsedTime()) : std::string();
    case LiveDataTypes::averageElevationGainSpeed:
        return stats ? number(stats->getAverageElevationGainSpeed() * 3600.f) : std::string();
    case LiveDataTypes::routeRemainingTime:
        return follow ? liveTimeText(follow->RemainingTime()) : std::string();
    case LiveDataTypes::routeRemainingDistance:
        return follow ? number(follow->RemainingDistance() / 1000.f) : std::string();
    case LiveDataTypes::routeRemainingElevation:
        return follow ? number(follow->RemainingElevation()) : std::string();
    }
    return {};
}

// The title is rebuilt along with the value, so a change of language or unit shows on the next
// frame without any notification. A unit without a text leaves out the brackets.
void VL_LiveDataDisplayCtrl::update() {
    if (plat::ui::Text* l = label.get()) {
        std::string title = tr(titleTerm);
        const std::string unit = VL_UnitSystemConvertion::getUnitString(dataUnit);
        if (!unit.empty()) title += " (" + unit + ")";
        l->setText(std::move(title));
    }
    if (plat::ui::Text* v = value.get()) v->setText(valueText());
}

// Exactly one of the two objects is meant to be active: target while a route is followed, the
// record's stop button otherwise. Having no follow service counts as not following.
void VL_LiveDataDisplayMainCtrl::update() {
    VL_RouteFollowService* follow = VL_RouteFollowService::Instance();
    const bool following = follow && follow->isInFollowMode();
    if (plat::SceneObject* t = target.get()) t->setActive(following);
    if (plat::SceneObject* b = trackRecordStopBtn.get()) b->setActive(!following);
}

// Stops without asking, with the same argument as the Save button of stopRouteFollow.
void VL_LiveDataDisplayMainCtrl::stopTrackRecord() {
    if (VL_TrackRecorderService* recorder = VL_TrackRecorderService::Instance()) recorder->stopRecord(true);
}

// Captions and actions pair up by position: Quit stops with false, Save with true. The recorder is
// looked up when a button is pressed, since it may have gone while the box was open. Without a box
// manager nothing is asked and nothing stops.
void VL_LiveDataDisplayMainCtrl::stopRouteFollow() {
    KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance();
    if (!boxes) return;
    // Stopping the record also stops the route following.
    boxes->newMultipleButtonMessageBox(tr("RouteFollow/StopQuestion"),
                                       {tr("RouteFollow/Quit"), tr("RouteFollow/Save")},
                                       {[] {
                                            if (auto* r = VL_TrackRecorderService::Instance())
                                                r->stopRecord(false);
                                        },
                                        [] {
                                            if (auto* r = VL_TrackRecorderService::Instance())
                                                r->stopRecord(true);
                                        }});
}

// Decided once: a valueName set after start has no effect, and the default "speed" leaves the
// label unbound, so its texts are never touched here.
void TrackDataLabelDisplay::start() {
    bound_ = valueName == "ElapsedTime";
}

// Without a recorder the last texts stay on screen, unlike the tiles, which go empty.
void TrackDataLabelDisplay::update() {
    if (!bound_) return;
    VL_TrackRecorderService* recorder = VL_TrackRecorderService::Instance();
    if (!recorder) return;
    if (plat::ui::Text* v = valueText.get()) v->setText(liveTimeText(recorder->ElapsedTime()));
    if (plat::ui::Text* t = TitleText.get()) t->setText(tr(titleTerm));
}
