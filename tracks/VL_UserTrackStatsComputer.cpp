/*
 * Turns a list of dated points into the figures of a track. Distance, elevation and slopes are
 * measured on the working list, which is smoothed at most once and then kept, while duration and
 * altitude range read the raw points. Average speed therefore divides a working-list distance by a
 * raw duration, and the walking estimate is summed from the slope profile.
 */
#include "tracks/VL_UserTrackStatsComputer.h"

#include "engine/geo/VL_MesureUtils.h"
#include "tracks/VL_UserParamsService.h"
#include "tracks/Vallora_trackfilteringTools.h"

#include <cmath>
#include <utility>

// Off the main thread the switch reads as on; a worker that must follow the configuration needs
// the other constructor, with a value read on the main thread.
VL_UserTrackStatsComputer::VL_UserTrackStatsComputer(std::shared_ptr<VL_LocationList> points, bool filter)
    : VL_UserTrackStatsComputer(std::move(points), filter, Vallora_trackfilteringTools::filteringEnabled()) {}

VL_UserTrackStatsComputer::VL_UserTrackStatsComputer(std::shared_ptr<VL_LocationList> points, bool filter,
                                                     bool filteringEnabled)
    : TrackPoints(std::move(points)), useFilter(filter), filteringEnabled_(filteringEnabled) {}

const VL_LocationList& VL_UserTrackStatsComputer::FilteredTrackPoints() {
    if (!TrackPoints) return empty_;
    if (!useFilter) return *TrackPoints;
    // Made once without a lock, so later changes to TrackPoints or its points may not show here.
    // The 10 is halved to a window of 5 points, and lists of 12 points or fewer come back
    // unsmoothed.
    if (!filteredTrackPoints_)
        filteredTrackPoints_ =
            Vallora_trackfilteringTools::getSmoothedTrack(TrackPoints, 10, filteringEnabled_);
    return *filteredTrackPoints_;
}

plat::TimeSpan VL_UserTrackStatsComputer::getTotalDuration() const {
    if (!TrackPoints || TrackPoints->empty() || !TrackPoints->front() || !TrackPoints->back()) return {};
    return TrackPoints->back()->dateTime - TrackPoints->front()->dateTime;
}

float VL_UserTrackStatsComputer::getTotalDistance() {
    const VL_LocationList& list = FilteredTrackPoints();
    float total = 0;
    // A null point drops the segments on both sides of it; the gap is not bridged.
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i - 1] && list[i]) total += VL_MesureUtils::distanceBetweenLocations(*list[i - 1], *list[i]);
    return total;
}

float VL_UserTrackStatsComputer::getAverageSpeed() {
    return computeAverageSpeed(getTotalDistance(), getTotalDuration());
}

float VL_UserTrackStatsComputer::computeAverageSpeed(float distance, plat::TimeSpan duration) {
    return distance / static_cast<float>(duration.totalSeconds());
}

void VL_UserTrackStatsComputer::getTotalElevation(float& gain, float& loss, plat::TimeSpan& upHillTime,
                                                  plat::TimeSpan& downHillTime) {
    gain = 0;
    loss = 0;
    upHillTime = {};
    downHillTime = {};
    const VL_LocationList& list = FilteredTrackPoints();
    const VL_Location* anchor = nullptr;
    // With a threshold of 32, altitudes 100, 120, 140, 100 give a gain of 40 and a loss of -40:
    // 120 is passed over, then 140 becomes the anchor.
    for (const auto& p : list) {
        if (!p) continue;
        if (!anchor) {
            anchor = p.get();
            continue;
        }
        const float x = p->altitude - anchor->altitude;
        // The negated test also skips a NaN difference; a change of exactly the threshold is not
        // counted.
        if (!(std::fabs(x) > static_cast<float>(altitudeElevDelta))) continue;
        const plat::TimeSpan dt = p->dateTime - anchor->dateTime;
        if (x > 0) {
            gain += x;
            upHillTime.ticks += dt.ticks;
        } else {
            loss += x;
            downHillTime.ticks += dt.ticks;
        }
        // Moves only after a counted change, so slow climbs add up and their whole time since the
        // last anchor is counted.
        anchor = p.get();
    }
}

float VL_UserTrackStatsComputer::getMaxAlt() const {
    if (!TrackPoints || TrackPoints->empty() || !TrackPoints->front()) return 0;
    // Starts from a real altitude, not 0, so a track wholly below sea level keeps its negative
    // maximum.
    float m = TrackPoints->front()->altitude;
    for (const auto& p : *TrackPoints)
        if (p && p->altitude > m) m = p->altitude;
    return m;
}

float VL_UserTrackStatsComputer::getMinAlt() const {
    if (!TrackPoints || TrackPoints->empty() || !TrackPoints->front()) return 0;
    float m = TrackPoints->front()->altitude;
    for (const auto& p : *TrackPoints)
        if (p && p->altitude < m) m = p->altitude;
    return m;
}

std::vector<VL_SlopeInfo> VL_UserTrackStatsComputer::getSlopes() {
    const VL_LocationList& list = FilteredTrackPoints();
    std::vector<VL_SlopeInfo> out;
    // The size is unsigned: subtracting 1 from an empty list's would wrap to a huge reserve.
    if (list.size() > 1) out.reserve(list.size() - 1);
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (!list[i - 1] || !list[i]) continue;
        const VL_Location& a = *list[i - 1];
        const VL_Location& b = *list[i];
        const float d = VL_MesureUtils::distanceBetweenLocations(a, b);
        float c = b.altitude - a.altitude;
        // Only the climb is dropped; the segment keeps its distance and still costs walking time.
        if (c < 0 || std::fabs(c) > static_cast<float>(altitudeElevDelta)) c = 0;
        out.push_back({d == 0 ? 0.f : c / d, d});
    }
    return out;
}

plat::TimeSpan VL_UserTrackStatsComputer::getDurationEstimationWithSlope(bool usePlayerPrefs) {
    if (!usePlayerPrefs) return getDurationEstimationWithSlope(1000.f, 6.f);
    // The division turns km/h into the m/s expected for walkSpeed.
    return getDurationEstimationWithSlope(VL_UserParamsService::currentUphillSpeed(),
                                          VL_UserParamsService::currentWalkSpeed() / 3.6f);
}

plat::TimeSpan VL_UserTrackStatsComputer::getDurationEstimationWithSlope(float uphillSpeed, float walkSpeed) {
    // The slope at which climbing and walking take equally long, about 0.046 for 1000 m/h and 6
    // m/s. Above it the time comes down to climb over climbing speed: 10 m up over 100 m takes 36
    // s instead of 16.7 s.
    const float b = uphillSpeed / 3600.f / walkSpeed;
    float seconds = 0;
    for (const VL_SlopeInfo& s : getSlopes()) {
        const float walk = s.distance / walkSpeed;
        seconds += s.slope < b ? walk : walk * (s.slope / b);
    }
    // A speed of 0 or a figure that is not a number gives no estimate rather than a wild one.
    if (!std::isfinite(seconds)) return {};
    return plat::TimeSpan::fromSeconds(static_cast<double>(seconds));
}
