/*
 * Parsing runs in two stages: ParseOpenAir walks the text line by line and builds one record per
 * "AC" line, and ConvertToGeoJson turns the records into polygon features. Point text passes
 * through normalise and scanCoordinate, which tries the notations with a small Scanner; arcs and
 * circles become point lists through CreateSweep, CreateCircle and CalculateDestination. Centre,
 * direction and the open record live in a ParseState local to one call, so the order of lines
 * matters: "AC" opens a record and clears the state, and "V" lines must come before the shapes
 * that use them. Unreadable input comes back as an empty optional, an empty list or a zero radius,
 * which the line parser reports as an issue.
 */
#include "layers/airspace/OpenAirToGeoJsonConverter.h"

#include "platform/core/Log.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

namespace AirspaceConverter {
namespace {

constexpr double kPi = 3.141592653589793;
// Multiply by this to get radians, divide by it to get degrees back.
constexpr double kDegToRad = kPi / 180.0;
constexpr double kCoordinateTolerance = 1e-6;
// Shown in messages: enough of a line to recognise it.
constexpr std::size_t kQuotedChars = 60;

using Coordinate = OpenAirToGeoJsonConverter::Coordinate;

// These character tests are written out for ASCII so that they do not depend on the locale, and so
// that a byte above 127, which may be a negative char, is simply no match.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isWordChar(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
// Changes ASCII letters only; bytes of accented letters pass through unaltered.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string upperText(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = upper(c);
    return out;
}
std::string lowerText(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The result is a view into the same memory, so it must not outlive the text. Text of white space
// alone gives an empty view.
std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b]))
        ++b;
    while (e > b && isSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// The limit counts bytes; text of exactly 60 is shown whole, longer text is cut there and marked
// with dots.
std::string quoted(std::string_view s) {
    if (s.size() <= kQuotedChars) return "'" + std::string(s) + "'";
    return "'" + std::string(s.substr(0, kQuotedChars)) + "...'";
}

// A whole finite number (one sign, digits, optional fraction and exponent), white space around it.
std::optional<double> readNumber(std::string_view text) {
    text = trim(text);
    // std::from_chars takes a leading minus but not a plus, so the plus is removed by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // The end check refuses trailing text, so "10NM" is no number rather than 10. The finite check
    // is needed because from_chars also reads "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Gives one part more than there are separators, empty ones included: "5,,90" has three parts and
// "" has one empty part. Callers rely on this when they choose a form by the number of parts. The
// parts are views into s.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// ---- the coordinate scanner

// Trimmed, every run of white space made one space.
std::string normalise(std::string_view text) {
    // Trimming first means that a pending space is only written between two visible characters,
    // never at either end.
    text = trim(text);
    std::string out;
    out.reserve(text.size());
    bool space = false;
    for (char c : text) {
        if (isSpace(c)) {
            space = true;
            continue;
        }
        if (space) out.push_back(' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

// Records which notation matched. Only the debug message depends on it; the value in degrees is
// already complete.
enum class AngleForm { Decimal, DmsWhole, DmsDecimal, DecimalMinutes };

struct Angle {
    double degrees = 0;
    AngleForm form = AngleForm::Decimal;
};

// A cursor over text that has been through normalise. Each reader moves pos past what it matched;
// digits() and decimal() may leave it moved after a failure, while angle() puts it back. It holds
// only a view, so the text must outlive it.
class Scanner {
public:
    explicit Scanner(std::string_view s) : s_(s) {}

    std::size_t pos = 0;

    // False at or past the end of the text, which lets the readers test the next character without
    // a separate length check.
    bool at(char c) const { return pos < s_.size() && s_[pos] == c; }
    bool digitAt(std::size_t p) const { return p < s_.size() && isDigit(s_[p]); }
    // One space is enough because normalise has already reduced every run of white space to a
    // single one.
    void skipOneSpace() {
        if (at(' ')) ++pos;
    }
    std::optional<char> letter(char a, char b) {
        if (at(a) || at(b)) return s_[pos++];
        return std::nullopt;
    }

    // 1..maxDigits digits (a longer run is no match).
    std::optional<std::string_view> digits(std::size_t maxDigits) {
        std::size_t b = pos;
        while (digitAt(pos))
            ++pos;
        // The whole run is consumed before its length is judged, so "145" with a limit of 2 fails
        // instead of matching "14" and leaving the 5 behind.
        if (pos == b || pos - b > maxDigits) return std::nullopt;
        return s_.substr(b, pos - b);
    }
    // Digits, then an optional '.' and more digits.
    std::optional<std::string_view> decimal(std::size_t maxIntDigits) {
        std::size_t b = pos;
        if (!digits(maxIntDigits)) return std::nullopt;
        if (at('.')) {
            ++pos;
            while (digitAt(pos))
                ++pos;
        }
        return s_.substr(b, pos - b);
    }

    // D:M:S, D:M:S.s, D:M.m or D[.d], degrees with at most maxDegDigits digits.
    std::optional<Angle> angle(std::size_t maxDegDigits) {
        const std::size_t start = pos;
        auto fail = [&]() -> std::optional<Angle> {
            pos = start;
            return std::nullopt;
        };
        // Nothing here reads a sign: the hemisphere letter supplies it. The digit limit is 2 for
        // latitudes and 3 for longitudes; the real range is checked later in ParseCoordinate.
        auto deg = digits(maxDegDigits);
        if (!deg) return fail();
        Angle a;
        if (at(':')) {
            ++pos;
            const std::size_t minStart = pos;
            auto minutes = digits(2);
            if (!minutes) return fail();
            // A second colon means seconds follow. "45:30:36" gives 45 + 30/60 + 36/3600 = 45.51.
            if (at(':')) {
                ++pos;
                auto seconds = decimal(2);
                if (!seconds) return fail();
                auto d = number(*deg), m = number(*minutes), sec = number(*seconds);
                if (!d || !m || !sec) return fail();
                a.degrees = *d + *m / 60.0 + *sec / 3600.0;
                a.form = seconds->find('.') != std::string_view::npos ? AngleForm::DmsDecimal
                                                                      : AngleForm::DmsWhole;
                return a;
            }
            if (at('.')) {
                // The minutes turned out to have a fraction, so the cursor goes back to their
                // first digit and reads them again as a decimal. "45:30.500" gives 45 + 30.5/60,
                // about 45.5083.
                pos = minStart;
                auto mdec = decimal(2);
                auto d = number(*deg);
                auto m = mdec ? number(*mdec) : std::nullopt;
                if (!d || !m) return fail();
                a.degrees = *d + *m / 60.0;
                a.form = AngleForm::DecimalMinutes;
                return a;
            }
            // Degrees and minutes alone, such as "45:30", are not an accepted form.
            return fail();
        }
        if (at('.')) {
            ++pos;
            while (digitAt(pos))
                ++pos;
        }
        auto d = number(s_.substr(start, pos - start));
        if (!d) return fail();
        a.degrees = *d;
        a.form = AngleForm::Decimal;
        return a;
    }

    // Reads a field already cut out by a scanner. It is static because ParseRadius uses it too,
    // without a cursor.
    static std::optional<double> number(std::string_view t) {
        // "45." reads as 45.
        if (!t.empty() && t.back() == '.') t.remove_suffix(1);
        // Most fields are a few whole digits: read those without the general parser.
        if (!t.empty() && t.size() <= 9) {
            // At most nine digits reach this loop, so the value stays below 1,000,000,000 and fits
            // even a 32-bit long.
            long whole = 0;
            bool digitsOnly = true;
            for (char c : t) {
                if (!isDigit(c)) {
                    digitsOnly = false;
                    break;
                }
                whole = whole * 10 + (c - '0');
            }
            if (digitsOnly) return static_cast<double>(whole);
        }
        return readNumber(t);
    }

private:
    std::string_view s_;
};

// Signed degrees, south and west negative, with the range not yet checked. form points to a string
// literal and needs no owner.
struct ScannedPoint {
    double lat = 0, lon = 0;
    const char* form = "";
};

// Hemisphere letter first: "N45:30:00 E006:10:00", "N45.5 E6.1".
std::optional<ScannedPoint> letterFirstAt(std::string_view s, std::size_t i) {
    // Works on its own Scanner, so a failed attempt leaves nothing to undo and the caller can go
    // on to the next index.
    Scanner sc(s);
    sc.pos = i;
    auto ns = sc.letter('N', 'S');
    if (!ns) return std::nullopt;
    auto lat = sc.angle(2);
    if (!lat) return std::nullopt;
    sc.skipOneSpace();
    auto ew = sc.letter('E', 'W');
    if (!ew) return std::nullopt;
    auto lon = sc.angle(3);
    if (!lon) return std::nullopt;
    ScannedPoint p;
    p.lat = *ns == 'N' ? lat->degrees : -lat->degrees;
    p.lon = *ew == 'E' ? lon->degrees : -lon->degrees;
    // The wording follows the latitude's notation alone; the longitude may be written in another
    // one.
    p.form = lat->form == AngleForm::DmsWhole  ? "Parsed DMS coordinate: "
             : lat->form == AngleForm::Decimal ? "Parsed decimal degrees coordinate: "
                                               : "Parsed DMS decimal coordinate: ";
    return p;
}

// Hemisphere letter after: "45:30:00 N 006:10:00 E", "45:30:00N 006:10:00E", "45.5N 6.1E".
std::optional<ScannedPoint> letterAfterAt(std::string_view s, std::size_t i) {
    Scanner sc(s);
    sc.pos = i;
    auto lat = sc.angle(2);
    if (!lat) return std::nullopt;
    sc.skipOneSpace();
    auto ns = sc.letter('N', 'S');
    if (!ns) return std::nullopt;
    sc.skipOneSpace();
    auto lon = sc.angle(3);
    if (!lon) return std::nullopt;
    // The space before each letter is optional, which is how "45:30:00 N 006:10:00 E" and
    // "45:30:00N 006:10:00E" share this one reader.
    sc.skipOneSpace();
    auto ew = sc.letter('E', 'W');
    if (!ew) return std::nullopt;
    ScannedPoint p;
    p.lat = *ns == 'N' ? lat->degrees : -lat->degrees;
    p.lon = *ew == 'E' ? lon->degrees : -lon->degrees;
    p.form = lat->form == AngleForm::Decimal ? "Parsed alternative format coordinate: "
                                             : "Parsed trailing DMS coordinate: ";
    return p;
}

// The first match anywhere, letter-first forms before letter-after forms. Each attempt starts at
// a hemisphere letter or at the start of a digit run, so the scan stays linear in the text.
std::optional<ScannedPoint> scanCoordinate(std::string_view s) {
    // Only capital hemisphere letters match. Text before the match is passed over, and so is text
    // after it.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == 'N' || s[i] == 'S')
            if (auto p = letterFirstAt(s, i)) return p;
    // A start inside a number must be ruled out. In "145:30:00 N 006:10:00 E" the degrees have too
    // many digits and fail; without the test for a preceding colon, the "00 N" at the end would
    // then be read as latitude 0.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (isDigit(s[i]) && (i == 0 || (!isDigit(s[i - 1]) && s[i - 1] != '.' && s[i - 1] != ':')))
            if (auto p = letterAfterAt(s, i)) return p;
    return std::nullopt;
}

// std::fmod keeps the sign of its first argument, so negative results are lifted by one turn: -90
// becomes 270 and 370 becomes 10.
double normaliseBearing(double b) {
    double r = std::fmod(b, 360.0);
    if (r < 0) r += 360.0;
    return r;
}

// Degrees swept from `from` to `to` in the given direction: 0..360 clockwise, -360..0 anticlockwise.
double directedSweep(double from, double to, bool clockwise) {
    // From 350 to 10 this gives 20 clockwise and -340 anticlockwise. Equal bearings, and bearings
    // a whole turn apart, both give 0; callers must tell these apart themselves.
    double d = clockwise ? normaliseBearing(to - from) : -normaliseBearing(from - to);
    return d;
}

// What the line parser carries from one line to the next. current is empty until the first "AC".
// centre and clockwise belong to the open airspace and are reset with it. currentBroken marks a
// record that is still being read but will be dropped when it is finished.
struct ParseState {
    std::optional<OpenAirToGeoJsonConverter::AirspaceRecord> current;
    bool currentBroken = false;
    std::optional<Coordinate> centre;
    bool clockwise = true;
};

} // namespace

// ---- Coordinate

bool OpenAirToGeoJsonConverter::Coordinate::operator==(const Coordinate& o) const {
    // Both axes must be within the tolerance. ConvertToGeoJson uses this to decide whether an
    // outline is already closed, where exact comparison would fail on rounded points.
    return std::abs(Longitude - o.Longitude) < kCoordinateTolerance &&
           std::abs(Latitude - o.Latitude) < kCoordinateTolerance;
}

nlohmann::ordered_json OpenAirToGeoJsonConverter::Coordinate::ToGeoJsonArray() const {
    // GeoJSON positions put the longitude first, the reverse of the order in OpenAir text.
    return nlohmann::ordered_json::array({Longitude, Latitude});
}

std::size_t OpenAirToGeoJsonConverter::Coordinate::Hash::operator()(const Coordinate& c) const {
    const std::size_t a = std::hash<double>{}(c.Latitude);
    const std::size_t b = std::hash<double>{}(c.Longitude);
    return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}

// ---- geometry

OpenAirToGeoJsonConverter::Coordinate
OpenAirToGeoJsonConverter::CalculateDestination(const Coordinate& start, double bearingDeg,
                                                double distanceNm) const {
    // The distance as an angle at the centre of the sphere, in radians; the rest is spherical
    // trigonometry on that angle.
    const double a = distanceNm / kEarthRadiusNm;
    const double lat1 = start.Latitude * kDegToRad;
    const double lon1 = start.Longitude * kDegToRad;
    const double brg = bearingDeg * kDegToRad;
    const double lat2 =
        std::asin(std::sin(lat1) * std::cos(a) + std::cos(lat1) * std::sin(a) * std::cos(brg));
    // The longitude change is added to the start without wrapping, so an outline that crosses the
    // 180 degree meridian stays continuous. From longitude 179.9 on the equator, 12 nautical miles
    // east ends near 180.1, not at -179.9.
    const double lon2 = lon1 + std::atan2(std::sin(brg) * std::sin(a) * std::cos(lat1),
                                          std::cos(a) - std::sin(lat1) * std::sin(lat2));
    return Coordinate{lon2 / kDegToRad, lat2 / kDegToRad};
}

double OpenAirToGeoJsonConverter::InitialBearing(const Coordinate& from, const Coordinate& to) {
    const double lat1 = from.Latitude * kDegToRad, lat2 = to.Latitude * kDegToRad;
    const double dlon = (to.Longitude - from.Longitude) * kDegToRad;
    const double y = std::sin(dlon) * std::cos(lat2);
    const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon);
    // atan2 yields -180..180, which is shifted to a compass bearing: due west comes out as -90 and
    // is returned as 270.
    return normaliseBearing(std::atan2(y, x) / kDegToRad);
}

// The haversine formula, which stays accurate for close points. One degree of latitude gives about
// 60.11 nautical miles with this radius.
double OpenAirToGeoJsonConverter::Distance(const Coordinate& from, const Coordinate& to) {
    const double lat1 = from.Latitude * kDegToRad, lat2 = to.Latitude * kDegToRad;
    const double dlat = lat2 - lat1;
    const double dlon = (to.Longitude - from.Longitude) * kDegToRad;
    const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dlon / 2) * std::sin(dlon / 2);
    // Rounding can lift the root just above 1 for points on opposite sides of the sphere, and asin
    // would then return NaN; the min prevents that.
    return 2.0 * kEarthRadiusNm * std::asin(std::min(1.0, std::sqrt(h)));
}

std::vector<Coordinate> OpenAirToGeoJsonConverter::CreateCircle(const Coordinate& centre, double radiusNm,
                                                                int segments) const {
    std::vector<Coordinate> out;
    // Also keeps the division by segments below away from zero.
    if (segments <= 0) return out;
    out.reserve(static_cast<std::size_t>(segments) + 1);
    // The loop includes i == segments, so 36 segments give 37 points 10 degrees apart, and the
    // last one closes the ring.
    for (int i = 0; i <= segments; ++i)
        out.push_back(CalculateDestination(centre, i * 360.0 / segments, radiusNm));
    return out;
}

// The segment count is cut to a whole number, so steps can be a little over 10 degrees: a sweep of
// 95 gives 9 segments of about 10.6. A sweep of 20 is raised to 5 segments of 4 degrees. Both ends
// are included, so there are at least six points, which lets ParseArcBetweenBearings replace the
// first and last.
std::vector<Coordinate> OpenAirToGeoJsonConverter::CreateSweep(const Coordinate& centre, double radiusNm,
                                                               double fromBearing, double sweep) const {
    // One point per 10 degrees, at least 5 segments; |sweep| <= 360 keeps this at most 36.
    const int n = std::max(5, static_cast<int>(std::abs(sweep) / 10.0));
    std::vector<Coordinate> out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        out.push_back(CalculateDestination(centre, fromBearing + sweep * i / n, radiusNm));
    return out;
}

std::vector<Coordinate> OpenAirToGeoJsonConverter::CreateArc(const Coordinate& centre, double radiusNm,
                                                             double fromBearing, double toBearing) const {
    const double from = std::fmod(fromBearing, 360.0);
    // From 350 to 10 the difference is -340, raised to 20: a short clockwise turn. From 10 to 350
    // it is 340, over half a turn, so it becomes -20, anticlockwise.
    double d = std::fmod(toBearing, 360.0) - from;
    if (d < 0) d += 360.0;
    if (d > 180.0) d -= 360.0;
    return CreateSweep(centre, radiusNm, from, d);
}

// ---- readers

double OpenAirToGeoJsonConverter::ParseRadius(std::string_view text) const {
    text = trim(text);
    std::size_t i = 0;
    // Text before the first digit is passed over, so a label ahead of the number does no harm.
    while (i < text.size() && !isDigit(text[i]))
        ++i;
    if (i == text.size()) return 0;
    const std::size_t b = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    auto value = Scanner::number(text.substr(b, i - b));
    // Zero doubles as the sign of failure; callers test for a radius above 0 and so refuse both.
    if (!value) return 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    std::size_t u = i;
    while (u < text.size() && isWordChar(text[u]))
        ++u;
    // The whole word after the number must match, in any case: "10 km" gives 5.39957, while "10
    // KMS" counts as 10 nautical miles.
    const std::string unit = upperText(text.substr(i, u - i));
    if (unit == "KM") return *value * 0.539957;
    if (unit == "MI") return *value * 0.868976;
    return *value;
}

std::optional<Coordinate> OpenAirToGeoJsonConverter::ParseCoordinate(std::string_view text,
                                                                     bool enableDebug) const {
    // The scan works on views into this string, so it has to stay alive until the result has been
    // copied out.
    const std::string s = normalise(text);
    if (enableDebug) plat::logInfo("Parsing coordinate: '" + s + "'");
    auto p = scanCoordinate(s);
    // The range is judged after minutes and seconds are added: "N89:75:00" comes to 90.25 and is
    // refused. Writing the tests as negated "<=" also refuses a NaN.
    if (!p || !(std::abs(p->lat) <= 90.0) || !(std::abs(p->lon) <= 180.0)) {
        if (enableDebug) plat::logInfo("Failed to parse coordinate format: '" + s + "'");
        return std::nullopt;
    }
    if (enableDebug) plat::logInfo(p->form + plat::doubleText(p->lat) + ", " + plat::doubleText(p->lon));
    return Coordinate{p->lon, p->lat};
}

std::vector<Coordinate> OpenAirToGeoJsonConverter::ParseArcWithRadius(std::string_view value,
                                                                      const Coordinate& centre,
                                                                      bool clockwise) const {
    const auto parts = split(value, ',');
    if (parts.size() != 3) return {};
    const double r = ParseRadius(parts[0]);
    // Only the radius may carry a unit. The bearings must be plain numbers, or the whole arc is
    // refused.
    auto a1 = readNumber(parts[1]), a2 = readNumber(parts[2]);
    if (!(r > 0) || !a1 || !a2) return {};
    double sweep = directedSweep(*a1, *a2, clockwise);
    // "0,360" means the whole way round; equal bearings a single point.
    if (sweep == 0 && *a1 != *a2) sweep = clockwise ? 360.0 : -360.0;
    // A single point is a valid result here; an empty list would make the caller report the line
    // as unreadable.
    if (sweep == 0) return {CalculateDestination(centre, *a1, r)};
    return CreateSweep(centre, r, *a1, sweep);
}

std::vector<Coordinate> OpenAirToGeoJsonConverter::ParseArcBetweenBearings(std::string_view value,
                                                                           const Coordinate& centre,
                                                                           bool clockwise) const {
    const auto parts = split(value, ',');
    // The number of comma-separated parts selects the form: two are points, three are numbers.
    if (parts.size() == 2) {
        auto p1 = ParseCoordinate(parts[0], false), p2 = ParseCoordinate(parts[1], false);
        if (!p1 || !p2) return {};
        // The radius comes from the first point alone. If the second lies at another distance from
        // the centre, the arc keeps the first radius and meets the second point only at its end.
        const double r = Distance(centre, *p1);
        const double b1 = InitialBearing(centre, *p1), b2 = InitialBearing(centre, *p2);
        const double sweep = directedSweep(b1, b2, clockwise);
        // With no radius or no turn there is no arc to draw, so the two points are joined
        // directly.
        if (!(r > 0) || sweep == 0) return {*p1, *p2};
        std::vector<Coordinate> arc = CreateSweep(centre, r, b1, sweep);
        // The outline passes through the given points themselves.
        arc.front() = *p1;
        arc.back() = *p2;
        return arc;
    }
    if (parts.size() == 3) {
        auto from = readNumber(parts[0]), to = readNumber(parts[1]), r = readNumber(parts[2]);
        if (!from || !to || !r || !(*r > 0)) return {};
        // The direction argument plays no part in this form; CreateArc picks the shorter way by
        // itself.
        return CreateArc(centre, *r, *from, *to);
    }
    return {};
}

// ---- the line parser

std::vector<OpenAirToGeoJsonConverter::AirspaceRecord>
OpenAirToGeoJsonConverter::ParseOpenAir(std::string_view content, bool enableDebug) const {
    std::vector<LineIssue> issues;
    auto records = ParseOpenAir(content, enableDebug, issues);
    // Caps the log for a badly damaged file: 250 issues give 100 warnings and one line saying that
    // 150 more were not listed.
    for (std::size_t i = 0; i < issues.size() && i < kMaxLoggedIssues; ++i)
        plat::logWarningF("OpenAir line {}: {}", issues[i].line, issues[i].message);
    if (issues.size() > kMaxLoggedIssues)
        plat::logWarningF("OpenAir: {} more unreadable lines not listed", issues.size() - kMaxLoggedIssues);
    return records;
}

std::vector<OpenAirToGeoJsonConverter::AirspaceRecord>
OpenAirToGeoJsonConverter::ParseOpenAir(std::string_view content, bool enableDebug,
                                        std::vector<LineIssue>& issues) const {
    std::vector<AirspaceRecord> result;
    if (content.size() > kMaxContentBytes) {
        issues.push_back({0, "the text of " + std::to_string(content.size()) +
                                 " bytes is over the limit of " + std::to_string(kMaxContentBytes) +
                                 "; nothing read"});
        return result;
    }
    if (enableDebug) {
        std::size_t lines = 0;
        for (char c : content)
            lines += (c == '\n') ? 1u : 0u;
        plat::logInfoF("Parsing {} lines", lines + 1);
    }

    ParseState st;
    auto issue = [&](std::size_t line, std::string message) { issues.push_back({line, std::move(message)}); };
    // Closes the open record, at each "AC" and once after the last line. It is kept only if it is
    // not broken and has at least one point. The message layout is a parameter, which is why
    // fmt::runtime is needed.
    auto finish = [&](const char* debugFormat) {
        if (!st.current) return;
        if (!st.currentBroken && !st.current->Coordinates.empty()) {
            if (enableDebug)
                plat::logInfo(fmt::format(fmt::runtime(debugFormat), st.current->Name.value_or(""),
                                          st.current->Coordinates.size()));
            result.push_back(std::move(*st.current));
        }
        // Needed even after the move: a moved-from optional still holds a value, and the next
        // finish would treat it as an open record.
        st.current.reset();
    };
    // Requires an open record; the shape branch checks for one before calling this.
    auto append = [&](std::vector<Coordinate> pts) {
        auto& c = st.current->Coordinates;
        c.insert(c.end(), pts.begin(), pts.end());
    };

    std::size_t lineNo = 1;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = pos;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n')
            ++end;
        const std::string_view raw = content.substr(pos, end - pos);
        // Saved before the counter moves on, so that issues name the line being read.
        const std::size_t thisLine = lineNo;
        // CR LF is one line end; a lone CR or LF is one too.
        if (end < content.size()) {
            if (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n') ++end;
            ++lineNo;
        }
        pos = end + 1;

        if (raw.size() > kMaxLineBytes) {
            if (st.current) {
                // The record stays open so that the lines after this one are still assigned to it
                // and dropped with it, until the next "AC". The length is tested before trimming,
                // so an overlong comment line counts as well.
                st.currentBroken = true;
                issue(thisLine, "line longer than " + std::to_string(kMaxLineBytes) +
                                    " bytes; its airspace is left out");
            } else {
                issue(thisLine, "line longer than " + std::to_string(kMaxLineBytes) + " bytes; skipped");
            }
            continue;
        }
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '*') continue;

        std::size_t cmdEnd = line.find(' ');
        // A line without a space is all command: substr accepts npos as "to the end", and the
        // value stays empty.
        const std::string command = upperText(line.substr(0, cmdEnd));
        std::string_view value;
        if (cmdEnd != std::string_view::npos) {
            value = line.substr(cmdEnd);
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
        }
        if (enableDebug) plat::logInfo("Command: " + command + ", Value: " + std::string(value));

        if (command == "AC") {
            // The previous record must be stored before current is overwritten, since an airspace
            // has no end line of its own. Centre and direction are cleared so that they cannot
            // carry over into the next outline.
            finish("Saving airspace '{0}' with {1} coordinates");
            st.current = AirspaceRecord{};
            st.current->Class = std::string(value);
            st.currentBroken = false;
            st.centre.reset();
            st.clockwise = true;
            if (enableDebug) plat::logInfo("Started new airspace, class: " + std::string(value));
        } else if (command == "AN") {
            if (st.current) {
                // A repeated "AN" replaces the earlier name. Name, limit and point lines ahead of
                // the first "AC" have no record and are ignored.
                st.current->Name = std::string(value);
                if (enableDebug) plat::logInfo("Set airspace name: " + std::string(value));
            }
        } else if (command == "AL") {
            if (st.current) st.current->LowerLimit = std::string(value);
        } else if (command == "AH") {
            if (st.current) st.current->UpperLimit = std::string(value);
        } else if (command == "DP") {
            if (!st.current) continue;
            if (auto c = ParseCoordinate(value, enableDebug)) {
                st.current->Coordinates.push_back(*c);
                if (enableDebug)
                    plat::logInfo("Added coordinate: " + plat::doubleText(c->Latitude) + ", " +
                                  plat::doubleText(c->Longitude));
            } else {
                if (enableDebug) plat::logInfo("Failed to parse coordinate: " + std::string(value));
                issue(thisLine, "unreadable point " + quoted(value));
            }
        } else if (command == "V") {
            const auto parts = split(value, '=');
            // Exactly one equals sign is required. Names other than X and D are ignored without an
            // issue.
            if (parts.size() != 2) {
                issue(thisLine, "unreadable variable " + quoted(value));
                continue;
            }
            const std::string name = upperText(trim(parts[0]));
            const std::string_view arg = trim(parts[1]);
            if (name == "X") {
                // An unreadable centre also clears the earlier one, so later shapes are refused
                // instead of being drawn around the wrong place.
                st.centre = ParseCoordinate(arg, enableDebug);
                if (enableDebug)
                    plat::logInfo("Set center point: " + (st.centre
                                                              ? plat::doubleText(st.centre->Latitude) + ", " +
                                                                    plat::doubleText(st.centre->Longitude)
                                                              : std::string(", ")));
                if (!st.centre) issue(thisLine, "unreadable centre " + quoted(arg));
            } else if (name == "D") {
                // Any other sign leaves the direction as it was.
                if (arg == "-")
                    st.clockwise = false;
                else if (arg == "+")
                    st.clockwise = true;
                else
                    issue(thisLine, "unreadable direction " + quoted(arg));
            }
        } else if (command == "DC" || command == "DA" || command == "DB") {
            if (!st.current || !st.centre) {
                if (enableDebug && command == "DC")
                    plat::logInfo("Cannot create circle - missing airspace or center point");
                // A shape outside any airspace is skipped silently; one inside an airspace but
                // without a centre is reported.
                if (st.current) issue(thisLine, command + " without a centre (no readable \"V X=\")");
                continue;
            }
            if (command == "DC") {
                // Points from earlier "DP" or arc lines count as a first shape too, so a circle is
                // only accepted on an empty outline.
                if (!st.current->Coordinates.empty()) {
                    // Appending would join two outlines into one ring.
                    issue(thisLine, "a second shape on one airspace; the first one is kept");
                    continue;
                }
                const double r = ParseRadius(value);
                if (!(r > 0)) {
                    issue(thisLine, "unreadable radius " + quoted(value));
                    continue;
                }
                auto circle = CreateCircle(*st.centre, r, 36);
                if (enableDebug)
                    plat::logInfo("Added circle with " + std::to_string(circle.size()) +
                                  " coordinates, radius: " + plat::doubleText(r) + "nm");
                append(std::move(circle));
            } else {
                // Arc points are added to the outline after those already there, so "DP" and arc
                // lines together trace one boundary in file order.
                auto arc = command == "DA" ? ParseArcWithRadius(value, *st.centre, st.clockwise)
                                           : ParseArcBetweenBearings(value, *st.centre, st.clockwise);
                if (arc.empty()) {
                    issue(thisLine, "unreadable arc " + quoted(value));
                    continue;
                }
                if (enableDebug) plat::logInfo("Added " + std::to_string(arc.size()) + " arc coordinates");
                append(std::move(arc));
            }
        } else if (st.current && !value.empty()) {
            // Every command not handled above lands here, if it has a value. A second line with
            // the same command, such as "AT", replaces the value but keeps its first position. A
            // vector with a linear search preserves the order of the file.
            auto& props = st.current->AdditionalProperties;
            auto it =
                std::find_if(props.begin(), props.end(), [&](const auto& p) { return p.first == command; });
            if (it != props.end())
                it->second = std::string(value);
            else
                props.emplace_back(command, std::string(value));
        }
    }
    // No "AC" follows the last airspace, so without this call it would be lost.
    finish("Saving final airspace '{0}' with {1} coordinates");
    if (enableDebug) plat::logInfoF("Total airspaces parsed: {}", result.size());
    return result;
}

// ---- GeoJSON

nlohmann::ordered_json
OpenAirToGeoJsonConverter::ConvertToGeoJson(const std::vector<AirspaceRecord>& records) const {
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["type"] = "FeatureCollection";
    root["features"] = nlohmann::ordered_json::array();
    // ordered_json keeps object members in a vector, so adding another member to root could leave
    // this reference dangling. "features" therefore has to be the last one added before the loop.
    auto& features = root["features"];
    for (const AirspaceRecord& r : records) {
        // Fewer than three points enclose no area. Such records are still in the result of
        // ParseOpenAir but give no feature.
        if (r.Coordinates.size() < 3) continue;
        nlohmann::ordered_json ring = nlohmann::ordered_json::array();
        for (const Coordinate& c : r.Coordinates)
            ring.push_back(c.ToGeoJsonArray());
        // A GeoJSON ring must end where it starts. Four distinct corners become five positions,
        // while a circle already ends on its first point within the tolerance and gets none added.
        if (!(r.Coordinates.front() == r.Coordinates.back()))
            ring.push_back(r.Coordinates.front().ToGeoJsonArray());

        nlohmann::ordered_json feature = nlohmann::ordered_json::object();
        feature["type"] = "Feature";
        feature["geometry"] = nlohmann::ordered_json::object();
        feature["geometry"]["type"] = "Polygon";
        // A polygon is an array of rings, hence the extra level. This one ring is the outer
        // boundary; holes are not produced.
        feature["geometry"]["coordinates"] = nlohmann::ordered_json::array({std::move(ring)});
        nlohmann::ordered_json props = nlohmann::ordered_json::object();
        // "Unnamed" stands in only when there was no "AN" line; an "AN" without text leaves an
        // empty name.
        props["name"] = r.Name ? *r.Name : std::string("Unnamed");
        props["class"] = r.Class;
        // Limits that were not given are left out of the properties instead of being written as
        // empty text.
        if (!r.LowerLimit.empty()) props["lowerLimit"] = r.LowerLimit;
        if (!r.UpperLimit.empty()) props["upperLimit"] = r.UpperLimit;
        for (const auto& [command, value] : r.AdditionalProperties) {
            const std::string key = lowerText(command);
            // A stray "CLASS" or "NAME" line never replaces the members the layer files by.
            if (!props.contains(key)) props[key] = value;
        }
        feature["properties"] = std::move(props);
        features.push_back(std::move(feature));
    }
    return root;
}

std::string OpenAirToGeoJsonConverter::ConvertString(std::string_view openAirContent,
                                                     bool enableDebug) const {
    // The replace handler matters because dump throws by default on text that is not valid UTF-8,
    // and names in another encoding would then stop the whole conversion. Passing false leaves
    // valid non-ASCII letters unescaped.
    return ConvertToGeoJson(ParseOpenAir(openAirContent, enableDebug))
        .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace AirspaceConverter
