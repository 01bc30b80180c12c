#pragma once
// Figures of a whole track: distance, duration, speed, elevation gain and loss with the time spent
// climbing and descending, altitude range, slope profile and an estimated walking duration. All
// arithmetic is single precision. A calculator may be built and used on any thread; the form of
// getDurationEstimationWithSlope that reads the user's speeds takes them as last published by
// VL_UserParamsService. Every figure of an empty list is 0.
#include "engine/geo/VL_Location.h"
#include "platform/text/DateTime.h"

#include <cstdint>
#include <memory>
#include <vector>

class VL_SlopeInfo {
public:
    float slope = 0;    // metres climbed per metre travelled; 0 for a descent or a jump
    float distance = 0; // metres of the segment
};

enum class SpeedType : std::int32_t { vertical = 0, horizontal = 1 };

class VL_UserTrackStatsComputer {
public:
    // Keeps the list (shared, not copied) and the flag; the smoothing switch of the globe
    // configuration is read here, on the constructing thread.
    VL_UserTrackStatsComputer(std::shared_ptr<VL_LocationList> points, bool useFilter);
    VL_UserTrackStatsComputer(std::shared_ptr<VL_LocationList> points, bool useFilter, bool filteringEnabled);

    std::shared_ptr<VL_LocationList> TrackPoints;
    bool useFilter = false;
    std::int32_t altitudeElevDelta = 32;

    // The working list: the smoothed copy (made on first use, then kept) or TrackPoints itself.
    const VL_LocationList& FilteredTrackPoints();

    // Last point's date-time minus the first's (raw points).
    plat::TimeSpan getTotalDuration() const;
    float getTotalDistance();
    float getAverageSpeed();
    // Distance over the duration in seconds: NaN for 0 / 0, unguarded.
    static float computeAverageSpeed(float distance, plat::TimeSpan duration);
    // Threshold walk: changes of more than altitudeElevDelta from the last counted point are
    // counted; loss is 0 or negative.
    void getTotalElevation(float& gain, float& loss, plat::TimeSpan& upHillTime,
                           plat::TimeSpan& downHillTime);
    float getMaxAlt() const;
    float getMinAlt() const;
    std::vector<VL_SlopeInfo> getSlopes();
    // Walking time with climbs at the climbing speed: defaults 1000 m/h and 6 m/s, or the user's.
    plat::TimeSpan getDurationEstimationWithSlope(bool usePlayerPrefs);
    // The same with explicit speeds: uphillSpeed in metres of ascent per hour, walkSpeed in m/s.
    plat::TimeSpan getDurationEstimationWithSlope(float uphillSpeed, float walkSpeed);

private:
    bool filteringEnabled_ = true;
    std::shared_ptr<VL_LocationList> filteredTrackPoints_;
    VL_LocationList empty_;
};
