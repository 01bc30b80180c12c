#pragma once
// What the location readers promise about what they return: the program's own writer writes it in a
// form its reader takes back, the same numbers to the float text's precision and the same
// millisecond.
#include "engine/geo/VL_Location.h"
#include "fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace vfuzz {

// Local time is UTC here, so that reading a written date gives the very same instant (a local time
// that a change of clocks skips or repeats would not).
inline void useUtcAsLocalTime() {
    setenv("TZ", "UTC0", 1);
    tzset();
}

// A float written as float text (7 significant digits) and read back: close, or both non-finite
// where NaN and infinities are written as null. Values within a rounding of the float range may read
// back as infinite.
inline bool sameAfterFloatText(float written, float read) {
    if (!std::isfinite(written)) return std::isnan(read);
    if (std::isinf(read)) return std::abs(written) > 3.4028e38f;
    const double a = written, b = read;
    return std::abs(a - b) <= 1e-6 * std::abs(a) ||
           std::abs(a - b) <= std::numeric_limits<float>::denorm_min();
}

inline void checkLocation(const VL_Location& loc) {
    (void)loc.ToString();
    const auto doc = nlohmann::json::parse("[" + loc.ToJSON() + "]", nullptr, false);
    FUZZ_CHECK(!doc.is_discarded());
    auto back = VL_Location::CreateLocationListFromJSON(doc);
    FUZZ_CHECK(back.ok() && back->size() == 1);
    const VL_Location& b = *back->front();
    FUZZ_CHECK(sameAfterFloatText(loc.lat, b.lat));
    FUZZ_CHECK(sameAfterFloatText(loc.lng, b.lng));
    FUZZ_CHECK(sameAfterFloatText(loc.altitude, b.altitude));
    FUZZ_CHECK(sameAfterFloatText(loc.verticalAccuracy, b.verticalAccuracy));
    FUZZ_CHECK(sameAfterFloatText(loc.horizontalAccuracy, b.horizontalAccuracy));
    const std::int64_t ms = plat::TimeSpan::kTicksPerMillisecond;
    const std::int64_t t = loc.dateTime.toUniversalTime().ticks();
    FUZZ_CHECK(b.dateTime.toUniversalTime().ticks() == t - t % ms);
}

} // namespace vfuzz
