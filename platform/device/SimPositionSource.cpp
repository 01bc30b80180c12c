/*
 * Builds the timed position fixes a simulated device replays, from NMEA text or a scripted walk,
 * and turns single fixes into text. parseNmea goes line by line: sentenceBody checks the frame,
 * splitFields cuts it up, and the nmea helpers turn fields into degrees and ticks, with nullopt
 * for a field they cannot read. Sentences of the same moment fill one fix, and a running date
 * supplies the day that GGA lacks. Offsets are computed last there, because a late first date
 * still moves earlier fixes; scriptedWalk sets them itself.
 */
#include "platform/device/SimPositionSource.h"

#include "platform/text/DateTime.h"
#include "platform/text/NumberText.h"

#include <cmath>
#include <optional>

namespace plat {
namespace {

// Returns at least one field, so f[0] exists even for an empty body. Empty fields are kept because
// positions matter: "A,,B" gives three. The views point into s.
std::vector<std::string_view> splitFields(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = s.find(',', start);
        out.push_back(
            s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
        // Stops an overlong line after 65 fields and drops the rest; the parser reads none past
        // index 9.
        if (out.size() > 64) break;
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The sentence body between "$" and "*", when the checksum (if any) matches.
std::optional<std::string_view> sentenceBody(std::string_view line) {
    line = trimSpace(line);
    if (line.size() < 7 || line.front() != '$') return std::nullopt;
    line.remove_prefix(1);
    const std::size_t star = line.find('*');
    std::string_view body = line.substr(0, star);
    // A sentence without "*" is accepted unchecked. Otherwise the two hex digits after it must
    // equal the XOR of the characters between "$" and "*"; what follows them is ignored.
    if (star != std::string_view::npos) {
        const std::string_view sum = line.substr(star + 1);
        if (sum.size() < 2) return std::nullopt;
        const int hi = hexDigit(sum[0]), lo = hexDigit(sum[1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        unsigned char x = 0;
        for (char c : body)
            x = static_cast<unsigned char>(x ^ static_cast<unsigned char>(c));
        if (x != hi * 16 + lo) return std::nullopt;
    }
    return body;
}

// "ddmm.mmmm" (or "dddmm.mmmm") and a hemisphere letter to signed degrees.
std::optional<double> nmeaAngle(std::string_view value, std::string_view hemi, int degreeDigits,
                                char positive, char negative) {
    // The degrees need their full width plus two characters of minutes. "4807.038" with "N" gives
    // 48 + 7.038 / 60 = 48.1173, and with "S" -48.1173.
    if (value.size() < static_cast<std::size_t>(degreeDigits) + 2 || hemi.size() != 1) return std::nullopt;
    auto deg = parseInt32(value.substr(0, static_cast<std::size_t>(degreeDigits)));
    auto min = parseDouble(value.substr(static_cast<std::size_t>(degreeDigits)));
    if (!deg || !min || *deg < 0 || *min < 0 || *min >= 60) return std::nullopt;
    double v = *deg + *min / 60.0;
    if (hemi[0] == negative)
        v = -v;
    else if (hemi[0] != positive)
        return std::nullopt;
    if (!std::isfinite(v) || std::fabs(v) > (degreeDigits == 2 ? 90.0 : 180.0)) return std::nullopt;
    return v;
}

// "hhmmss[.sss]" to ticks since midnight.
std::optional<std::int64_t> nmeaTime(std::string_view t) {
    if (t.size() < 6) return std::nullopt;
    auto h = parseInt32(t.substr(0, 2)), m = parseInt32(t.substr(2, 2));
    auto s = parseDouble(t.substr(4));
    // Seconds may reach just under 61 so that a leap second (60) still parses.
    if (!h || !m || !s || *h < 0 || *h > 23 || *m < 0 || *m > 59 || *s < 0 || *s >= 61) return std::nullopt;
    // "123519.5" gives 12 * 3600 + 35 * 60 = 45300 s plus 19.5 s, in ticks.
    return (static_cast<std::int64_t>(*h) * 3600 + *m * 60) * TimeSpan::kTicksPerSecond +
           static_cast<std::int64_t>(std::llround(*s * TimeSpan::kTicksPerSecond));
}

// "ddmmyy" to the ticks of that midnight (years 80-99 are 19xx).
std::optional<std::int64_t> nmeaDate(std::string_view d) {
    if (d.size() != 6) return std::nullopt;
    auto day = parseInt32(d.substr(0, 2)), month = parseInt32(d.substr(2, 2)),
         yy = parseInt32(d.substr(4, 2));
    if (!day || !month || !yy || *yy < 0) return std::nullopt;
    auto dt =
        DateTime::make(*yy >= 80 ? 1900 + *yy : 2000 + *yy, *month, *day, 0, 0, 0, 0, DateTimeKind::Utc);
    if (!dt) return std::nullopt;
    return dt->ticks();
}

} // namespace

Result<std::vector<SimFix>> parseNmea(std::string_view text) {
    std::vector<SimFix> fixes;
    std::int64_t dateTicks = DateTime::unixEpoch().ticks();
    bool haveDate = false;
    // -1 means no fix has been read yet, which keeps the day rollover below from acting on the
    // first one.
    std::int64_t lastTimeOfDay = -1;
    std::size_t skipped = 0, pos = 0;
    while (pos < text.size() && fixes.size() < kMaxSimFixes) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        auto body = sentenceBody(line);
        if (!body) {
            skipped += !trimSpace(line).empty();
            continue;
        }
        const auto f = splitFields(*body);
        const bool rmc = f[0] == "GPRMC" || f[0] == "GNRMC";
        const bool gga = f[0] == "GPGGA" || f[0] == "GNGGA";
        if (!rmc && !gga) continue;
        // Both kinds are read up to index 9: the date in RMC, the altitude in GGA.
        if ((rmc && f.size() < 10) || (gga && f.size() < 10)) {
            ++skipped;
            continue;
        }
        auto tod = nmeaTime(f[1]);
        if (!tod) {
            ++skipped;
            continue;
        }
        if (rmc) {
            if (f[2] != "A") continue; // no valid position
            // Shifting by the difference from the running date keeps the spacing of the earlier
            // fixes. It also puts a GGA read just before this RMC on the same ticks, so the two
            // still merge. An unreadable date leaves the running one in place.
            if (auto d = nmeaDate(f[9])) {
                // Fixes read before the first date move to it.
                if (!haveDate)
                    for (SimFix& earlier : fixes)
                        earlier.utcTicks += *d - dateTicks;
                dateTicks = *d;
                haveDate = true;
            }
        }
        auto lat = nmeaAngle(f[rmc ? 3 : 2], f[rmc ? 4 : 3], 2, 'N', 'S');
        auto lng = nmeaAngle(f[rmc ? 5 : 4], f[rmc ? 6 : 5], 3, 'E', 'W');
        if (!lat || !lng) {
            ++skipped;
            continue;
        }
        if (gga && (f[6].empty() || f[6] == "0")) continue; // no fix
        // A time of day that goes back without a new date is the next day.
        if (!rmc && lastTimeOfDay >= 0 && *tod + 3600 * TimeSpan::kTicksPerSecond < lastTimeOfDay)
            dateTicks += TimeSpan::kTicksPerDay;
        // The hour of tolerance above keeps slightly late GGA times on the same day: 23:59:59 to
        // 00:00:01 moves on a day, 12:00:05 to 12:00:04 does not. RMC is left out because it
        // brings its own date.
        const std::int64_t ticks = dateTicks + *tod;
        // Only the last fix is compared, so two sentences of one moment merge only when no fix of
        // another time lies between them.
        SimFix* fix = nullptr;
        if (!fixes.empty() && fixes.back().utcTicks == ticks)
            fix = &fixes.back();
        else {
            fixes.emplace_back();
            fix = &fixes.back();
            fix->utcTicks = ticks;
            // These two stay unless a GGA brings a usable HDOP.
            fix->horizontalAccuracy = 5;
            fix->verticalAccuracy = 8;
        }
        lastTimeOfDay = *tod;
        fix->lat = *lat;
        fix->lng = *lng;
        if (rmc) {
            if (auto course = parseFloat(f[8]); course && std::isfinite(*course)) fix->bearing = *course;
        } else {
            if (auto alt = parseFloat(f[9]); alt && std::isfinite(*alt)) fix->altitude = *alt;
            // A rough user-range error of 5 m per unit of HDOP.
            if (auto hdop = parseFloat(f[8]); hdop && std::isfinite(*hdop) && *hdop > 0) {
                // HDOP 0.9 gives 4.5 m horizontally and 6.75 m vertically.
                fix->horizontalAccuracy = *hdop * 5.f;
                fix->verticalAccuracy = *hdop * 7.5f;
            }
        }
    }
    if (fixes.empty())
        return fail("NMEA: no position fix" +
                    (skipped ? " (" + std::to_string(skipped) + " sentences unreadable)" : std::string()));
    computeOffsets(fixes);
    return fixes;
}

std::vector<SimFix> scriptedWalk(double lat, double lng, float altitude, const std::vector<WalkLeg>& legs,
                                 double intervalSeconds, std::int64_t startUtcTicks) {
    constexpr double kEarthRadius = 6371000.0, kDeg = 3.14159265358979323846 / 180.0;
    std::vector<SimFix> out;
    double t = 0;
    // Reads the position, altitude and t by reference, so they must be advanced before the call.
    auto push = [&](float bearing) {
        SimFix f;
        f.lat = lat;
        f.lng = lng;
        f.altitude = altitude;
        f.bearing = bearing;
        f.verticalAccuracy = 8;
        f.horizontalAccuracy = 5;
        f.offsetSeconds = t;
        f.utcTicks = startUtcTicks + static_cast<std::int64_t>(std::llround(t * TimeSpan::kTicksPerSecond));
        out.push_back(f);
    };
    // The start point is a fix of its own: one leg of 60 steps gives 61 fixes, and no legs give
    // one.
    push(legs.empty() ? 0.f : legs.front().bearing);
    for (const WalkLeg& leg : legs)
        for (int i = 0; i < leg.steps && out.size() < kMaxSimFixes; ++i) {
            // The step as an angle at the earth's centre: 1.2 m/s for 1 s is about 1.88e-7 rad.
            // The lines below find the point reached along a great circle from the current one.
            const double d = leg.speed * intervalSeconds / kEarthRadius;
            const double b = leg.bearing * kDeg, p1 = lat * kDeg, l1 = lng * kDeg;
            const double p2 =
                std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(b));
            const double l2 = l1 + std::atan2(std::sin(b) * std::sin(d) * std::cos(p1),
                                              std::cos(d) - std::sin(p1) * std::sin(p2));
            lat = p2 / kDeg;
            // Brings the longitude back into -180 to 180 after crossing the date line: 190 becomes
            // -170.
            lng = std::remainder(l2 / kDeg, 360.0);
            altitude += leg.climbPerStep;
            t += intervalSeconds;
            push(leg.bearing);
        }
    return out;
}

// The offset never decreases: times of 10, 12, 11 and 14 s give 0, 2, 2 and 5, because the step
// after a time going back is measured from that earlier time.
void computeOffsets(std::vector<SimFix>& fixes) {
    double t = 0;
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        if (i > 0 && fixes[i].utcTicks > fixes[i - 1].utcTicks)
            t += static_cast<double>(fixes[i].utcTicks - fixes[i - 1].utcTicks) / TimeSpan::kTicksPerSecond;
        fixes[i].offsetSeconds = t;
    }
}

namespace {
std::string isoUtc(std::int64_t ticks) {
    return DateTime(ticks, DateTimeKind::Utc).format("yyyy-MM-ddTHH:mm:ss.fffZ");
}
std::string coord(double v) {
    return fixedText(v, 7);
}
} // namespace

std::string temptrackLine(const SimFix& fix) {
    return coord(fix.lat) + "," + coord(fix.lng) + "," + floatText(fix.altitude) + "," +
           floatText(fix.bearing) + "," + floatText(fix.verticalAccuracy) + "," +
           floatText(fix.horizontalAccuracy) + "," + isoUtc(fix.utcTicks);
}

// The strings are joined without escaping, since the values are numbers and a formatted date.
std::string fixJson(const SimFix& fix) {
    return "{\"lat\":" + coord(fix.lat) + ",\"lng\":" + coord(fix.lng) +
           ",\"altitude\":" + floatText(fix.altitude) + ",\"bearing\":" + floatText(fix.bearing) +
           ",\"vertical_accuracy\":" + floatText(fix.verticalAccuracy) +
           ",\"horizontal_accuracy\":" + floatText(fix.horizontalAccuracy) + ",\"dateTime\":\"" +
           isoUtc(fix.utcTicks) + "\"}";
}

} // namespace plat
