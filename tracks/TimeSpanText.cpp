/*
 * Splits a tick count into its parts and prints them, and guards fixed-decimal figures against
 * values that are not finite.
 */
#include "tracks/TimeSpanText.h"

#include "platform/text/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

// One day, 3661 s and a half read "1.01:01:01.5000000": 90061 / 86400 gives 1 day, and the
// remaining 3661 s give the clock part.
std::string timeSpanText(plat::TimeSpan span) {
    std::int64_t t = span.ticks;
    std::string out;
    // The magnitude as unsigned: the smallest span has no positive counterpart.
    std::uint64_t u = static_cast<std::uint64_t>(t);
    if (t < 0) {
        out += '-';
        // Unsigned subtraction wraps, so this yields the magnitude for the smallest value too,
        // where negating t would overflow.
        u = 0 - u;
    }
    const auto perSecond = static_cast<std::uint64_t>(plat::TimeSpan::kTicksPerSecond);
    const std::uint64_t fraction = u % perSecond;
    std::uint64_t seconds = u / perSecond;
    const std::uint64_t days = seconds / 86400;
    seconds %= 86400;
    char buf[64];
    if (days > 0) {
        std::snprintf(buf, sizeof buf, "%llu.", static_cast<unsigned long long>(days));
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60),
                  static_cast<unsigned long long>(seconds % 60));
    out += buf;
    if (fraction != 0) {
        // The leading zeros hold the place value: 5 ticks are ".0000005", not ".5".
        std::snprintf(buf, sizeof buf, ".%07llu", static_cast<unsigned long long>(fraction));
        out += buf;
    }
    return out;
}

std::string figureText(float value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    return plat::fixedText(static_cast<double>(value), decimals);
}
