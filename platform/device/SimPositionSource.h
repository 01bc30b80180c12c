#pragma once
// The positions the simulated device replays: fixes read from NMEA 0183 text ($GPRMC and $GPGGA
// sentences), a scripted walk, or points the program hands in (from a GPX file). Each fix carries
// its offset from the first one, which the replay scales by its speed factor. Also the two texts a
// fix becomes: the line of the recording file and the JSON of the position message.
#include "platform/core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct SimFix {
    double lat = 0, lng = 0;
    float altitude = 0, bearing = 0;
    float verticalAccuracy = 0, horizontalAccuracy = 0;
    std::int64_t utcTicks = 0; // time of the fix, UTC ticks (100 ns since 0001-01-01)
    double offsetSeconds = 0;  // seconds after the source's first fix
};

// Reads NMEA 0183 text: one fix per $GPRMC with status A (date, time, position, course), merged
// with a $GPGGA of the same time (altitude, HDOP). A GGA stream without RMC gives fixes too (date
// 1970-01-01 until an RMC names one). Sentences with a wrong checksum or unreadable fields are
// skipped and counted in the error text only when nothing at all could be read. At most kMaxFixes.
inline constexpr std::size_t kMaxSimFixes = 2'000'000;
Result<std::vector<SimFix>> parseNmea(std::string_view text);

// One straight stretch of a scripted walk.
struct WalkLeg {
    float bearing = 0;      // degrees clockwise from north
    float speed = 1.2f;     // metres per second
    int steps = 60;         // fixes on this leg
    float climbPerStep = 0; // metres
};
// A walk from (lat, lng, altitude) over the legs, one fix every `intervalSeconds`, starting at
// `startUtcTicks`. Bearings of the fixes are the legs' bearings; accuracies 5 m and 8 m.
std::vector<SimFix> scriptedWalk(double lat, double lng, float altitude, const std::vector<WalkLeg>& legs,
                                 double intervalSeconds, std::int64_t startUtcTicks);

// Offsets recomputed from the fixes' times (first fix 0; times going back count as 0 s steps).
void computeOffsets(std::vector<SimFix>& fixes);

// "lat,lng,altitude,bearing,vacc,hacc,ISO 8601 UTC date" with a decimal point whatever the locale;
// no line end.
std::string temptrackLine(const SimFix& fix);
// {"lat":..,"lng":..,"altitude":..,"bearing":..,"vertical_accuracy":..,"horizontal_accuracy":..,
//  "dateTime":"ISO 8601 UTC"}
std::string fixJson(const SimFix& fix);

} // namespace plat
