/*
 * Turns tick counts from 0001-01-01 into calendar fields, text and local time, and back. Two
 * day-number conversions carry the calendar work; formatting walks a pattern over the fields,
 * while both parsers move a Scanner over the text and hand the fields they collected to finish(),
 * which checks ranges and applies the zone. Local time comes from the C library for one UTC
 * instant at a time, so going from local to UTC has to try candidate offsets. Bad text or fields
 * give an empty optional, and tick additions made through saturatingAdd stop at the int64 limits
 * instead of wrapping.
 */
#include "platform/text/DateTime.h"

#include "platform/core/Clock.h"

#include <cmath>
#include <ctime>
#include <limits>

namespace plat {

namespace {

constexpr std::int64_t kTicksPerDay = TimeSpan::kTicksPerDay;

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// `m` must already be 1..12, since it indexes the table.
int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Days since 0001-01-01 of a proleptic Gregorian date (the usual era-based civil algorithm).
std::int64_t daysFromCivil(int y, int m, int d) {
    // Counting years from March puts the leap day at the end of the year, so January and February
    // belong to the year before. For 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 135080,
    // and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Rounds towards minus infinity, where plain division would round a negative year towards
    // zero.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<std::int64_t>(y - era * 400);
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t daysSince1970 = era * 146097 + doe - 719468;
    return daysSince1970 + 719162; // 0001-01-01 is 719162 days before 1970-01-01
}

struct Civil {
    int year, month, day;
};

// The inverse of daysFromCivil. Day 0 gives z = 306, era 0, yoe 0, doy 306, mp 10 and d 1, so m =
// 1; the carry for January and February then makes the year 1.
Civil civilFromDays(std::int64_t days0001) {
    const std::int64_t z = days0001 - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out of the day count before dividing by 365; without that, the last days
    // of a four-year or longer cycle would fall into the next year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // `mp` counts months from March = 0. Five months from March span 153 days, which lets integer
    // arithmetic stand in for a table of month lengths.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return Civil{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// The month test must stay ahead of daysInMonth, which indexes a table with it. Second 60 is
// refused, so a leap second does not parse.
bool validFields(int year, int month, int day, int hour, int minute, int second, int ms) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
           second >= 0 && second < 60 && ms >= 0 && ms < 1000;
}

// Expects fields that passed validFields; nothing is checked here. Widening the hour first makes
// the sum of seconds 64-bit before it is scaled to ticks.
std::int64_t civilTicks(int year, int month, int day, int hour, int minute, int second) {
    return daysFromCivil(year, month, day) * kTicksPerDay +
           (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * kTicksPerSecond;
}

// Tests the room left before adding, because signed overflow is undefined behaviour and could not
// be detected afterwards.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b)
        return std::numeric_limits<std::int64_t>::max();
    if (b < 0 && a < std::numeric_limits<std::int64_t>::min() - b)
        return std::numeric_limits<std::int64_t>::min();
    return a + b;
}

// Rounds halves away from zero. NaN becomes 0, and the limits of 9.2e18 lie just inside the int64
// range (about 9.22e18), so the final cast never sees a value it cannot represent.
std::int64_t roundedTicks(double value, double ticksPerUnit) {
    const double t = std::round(value * ticksPerUnit);
    if (std::isnan(t)) return 0;
    if (t >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (t <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

// `width` is a minimum: longer numbers are written in full. A minus sign is not counted in it, so
// -5 at width 2 gives "-05".
void pad(std::string& out, std::int64_t v, int width) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (v < 0) out += '-';
    if (static_cast<int>(s.size()) < width) out.append(static_cast<std::size_t>(width) - s.size(), '0');
    out += s;
}

// `form` follows the number of z letters: an offset of five and a half hours gives "+5" for 1,
// "+05" for 2 and "+05:30" for 3. The first two drop the minutes.
void appendOffset(std::string& out, TimeSpan offset, int form) {
    std::int64_t minutes = offset.ticks / (60 * kTicksPerSecond);
    // The sign is written before the value is made positive, so hours and minutes both come out of
    // the divisions unsigned.
    out += minutes < 0 ? '-' : '+';
    if (minutes < 0) minutes = -minutes;
    if (form == 1) {
        out += std::to_string(minutes / 60);
        return;
    }
    pad(out, minutes / 60, 2);
    if (form == 3) {
        out += ':';
        pad(out, minutes % 60, 2);
    }
}

// Expands a one-letter format into a custom pattern. An unknown letter gives an empty view, which
// makes format() treat it as a custom specifier. Quoted parts such as 'Z' and 'GMT' are plain
// text: choosing them converts nothing to UTC.
std::string_view standardPattern(char c) {
    switch (c) {
    case 'd':
        return "M/d/yyyy";
    case 'D':
        return "dddd, MMMM d, yyyy";
    case 'f':
        return "dddd, MMMM d, yyyy h:mm tt";
    case 'F':
        return "dddd, MMMM d, yyyy h:mm:ss tt";
    case 'g':
        return "M/d/yyyy h:mm tt";
    case 'G':
        return "M/d/yyyy h:mm:ss tt";
    case 't':
        return "h:mm tt";
    case 'T':
        return "h:mm:ss tt";
    case 'M':
    case 'm':
        return "MMMM d";
    case 'Y':
    case 'y':
        return "MMMM yyyy";
    case 's':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 'u':
        return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'r':
    case 'R':
        return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 'o':
    case 'O':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss.fffffffK";
    default:
        return {};
    }
}

// ---- parsing helpers

struct Scanner {
    std::string_view s;
    // Never passes s.size(): each step forward follows a check of the character there. eatNoCase
    // relies on this, as its unsigned subtraction would wrap otherwise.
    std::size_t i = 0;

    bool done() const { return i >= s.size(); }
    // The '\0' returned at the end is neither a digit, a space nor a sign, so loops and tests
    // built on peek() stop there by themselves.
    char peek() const { return i < s.size() ? s[i] : '\0'; }
    bool eat(char c) {
        // Not peek(): its '\0' at the end would match a NUL of the pattern and step past the end.
        if (done() || s[i] != c) return false;
        ++i;
        return true;
    }
    void skipSpaces() {
        while (peek() == ' ' || peek() == '\t')
            ++i;
    }
    // Reads min..max decimal digits; the number of digits read goes to *count. A value beyond int
    // (a long "yyyy..." field) stops at INT_MAX, which no field accepts.
    bool digits(int minDigits, int maxDigits, int& value, int* count = nullptr) {
        constexpr int kMax = std::numeric_limits<int>::max();
        int n = 0;
        value = 0;
        while (n < maxDigits && peek() >= '0' && peek() <= '9') {
            const int digit = s[i] - '0';
            value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
            ++i;
            ++n;
        }
        if (count) *count = n;
        // Digits already read stay consumed on failure. The cursor is not put back, so a caller
        // that gets false has to give up on the text.
        return n >= minDigits;
    }
    // A fraction of a second of any length; the first 7 digits are kept.
    bool fraction(int minDigits, int maxDigits, std::int64_t& ticks) {
        int n = 0;
        ticks = 0;
        while (n < maxDigits && peek() >= '0' && peek() <= '9') {
            // Further digits are consumed but cut off, not rounded.
            if (n < 7) ticks = ticks * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        // Scales short fractions up to seven places: ".5" reads 5 and becomes 5000000 ticks, half
        // a second.
        for (int k = n; k < 7; ++k)
            ticks *= 10;
        return n >= minDigits;
    }
    // `w` must be in upper case, as only the text is folded. The cursor moves only on a full
    // match, so the caller can try another word.
    bool eatNoCase(std::string_view w) {
        if (s.size() - i < w.size()) return false;
        for (std::size_t k = 0; k < w.size(); ++k) {
            char c = s[i + k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != w[k]) return false;
        }
        i += w.size();
        return true;
    }
};

struct Zone {
    bool present = false;
    bool utc = false; // written as "Z"
    std::int64_t offsetTicks = 0;
};

// "Z", "+hh:mm", "+hhmm" or "+hh".
bool readZone(Scanner& sc, Zone& z, bool requireColon = false) {
    if (sc.eat('Z') || sc.eat('z')) {
        z = Zone{true, true, 0};
        return true;
    }
    const char sign = sc.peek();
    if (sign != '+' && sign != '-') return false;
    ++sc.i;
    int hh = 0, mm = 0;
    if (!sc.digits(1, 2, hh)) return false;
    if (sc.eat(':')) {
        if (!sc.digits(2, 2, mm)) return false;
    } else {
        // Without a colon the minutes may be missing altogether but not half written: "+05" and
        // "+0530" pass, "+053" does not.
        if (requireColon) return false;
        int n = 0;
        sc.digits(0, 2, mm, &n);
        if (n == 1) return false;
    }
    // Bounds hours and minutes separately, so the largest offset accepted is 14:59 either way.
    if (hh > 14 || mm > 59) return false;
    std::int64_t off = (static_cast<std::int64_t>(hh) * 60 + mm) * 60 * kTicksPerSecond;
    z = Zone{true, false, sign == '-' ? -off : off};
    return true;
}

// Two-digit years cover 1930 to 2029: 29 becomes 2029 and 30 becomes 1930.
int twoDigitYear(int y) {
    return y + (y > 29 ? 1900 : 2000);
}

// The common last step of both parsers, and the place where field ranges are checked; out-of-range
// values collected earlier, such as month 13 or a capped year, are refused here.
std::optional<DateTime> finish(int year, int month, int day, int hour, int minute, int second,
                               std::int64_t fractionTicks, const Zone& zone, DateParseStyle style) {
    if (!validFields(year, month, day, hour, minute, second, 0)) return std::nullopt;
    const std::int64_t t = civilTicks(year, month, day, hour, minute, second) + fractionTicks;
    if (!zone.present) return DateTime(t, DateTimeKind::Unspecified);
    // Offsets are positive east of UTC, hence the subtraction: 12:00+02:00 is 10:00 UTC.
    const DateTime utc(t - zone.offsetTicks, DateTimeKind::Utc);
    // Only a literal Z can stay UTC, and only in this style. A numeric offset, even +00:00, ends
    // up as local time.
    if (zone.utc && style == DateParseStyle::RoundtripKind) return utc;
    return utc.toLocalTime();
}

// h[:mm[:ss[.f]]] [AM|PM], then an optional zone.
bool readTime(Scanner& sc, int& hour, int& minute, int& second, std::int64_t& frac) {
    if (!sc.digits(1, 2, hour)) return false;
    if (!sc.eat(':')) return false;
    if (!sc.digits(2, 2, minute)) return false;
    if (sc.eat(':')) {
        if (!sc.digits(2, 2, second)) return false;
        if (sc.peek() == '.' || sc.peek() == ',') {
            ++sc.i;
            if (!sc.fraction(1, 1 << 20, frac)) return false;
        }
    }
    // Remembered so that spaces not followed by AM or PM are given back; what comes next may be a
    // zone, which the caller reads.
    const std::size_t beforeSpaces = sc.i;
    sc.skipSpaces();
    bool pm = false, meridiem = false;
    if (sc.eatNoCase("AM"))
        meridiem = true;
    else if (sc.eatNoCase("PM"))
        meridiem = pm = true;
    else
        sc.i = beforeSpaces;
    if (meridiem) {
        if (hour > 12) return false;
        // On the 12-hour clock 12 counts as 0: 12:30 AM becomes 0:30, and 12:30 PM becomes 0 + 12
        // = 12:30.
        if (hour == 12) hour = 0;
        if (pm) hour += 12;
    }
    return true;
}

// Works run by run: the number of equal letters in a row picks the width or the short or long
// form. Quotes, backslash and % advance the index themselves and skip the common step at the end
// of the loop.
std::string formatCustom(const DateTime& dt, std::string_view pattern) {
    const Civil c = civilFromDays(dt.ticks() / kTicksPerDay);
    const std::int64_t fractionTicks = dt.ticks() % kTicksPerSecond;
    const int hour = dt.hour();
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char ch = pattern[i];
        std::size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == ch)
            ++n;
        const int len = static_cast<int>(n);
        switch (ch) {
        case 'y':
            // One or two letters give the year within its century: 2005 is "5" for y and "05" for
            // yy. Longer runs write the full year, zero-padded.
            if (len <= 2)
                pad(out, c.year % 100, len);
            else
                pad(out, c.year, len);
            break;
        case 'M':
            if (len <= 2)
                pad(out, c.month, len);
            else if (len == 3)
                out.append(kMonthNames[c.month - 1], 3);
            else
                out += kMonthNames[c.month - 1];
            break;
        case 'd':
            if (len <= 2)
                pad(out, c.day, len);
            else if (len == 3)
                out.append(kDayNames[dt.dayOfWeek()], 3);
            else
                out += kDayNames[dt.dayOfWeek()];
            break;
        case 'h': {
            int h = hour % 12;
            pad(out, h == 0 ? 12 : h, len >= 2 ? 2 : 1);
            break;
        }
        case 'H':
            pad(out, hour, len >= 2 ? 2 : 1);
            break;
        case 'm':
            pad(out, dt.minute(), len >= 2 ? 2 : 1);
            break;
        case 's':
            pad(out, dt.second(), len >= 2 ? 2 : 1);
            break;
        case 'f':
        case 'F': {
            const int digits = len > 7 ? 7 : len;
            std::int64_t v = fractionTicks;
            // Drops the places not asked for. Cutting instead of rounding means .9996 at three
            // places stays "999" and never has to carry into the seconds.
            for (int k = digits; k < 7; ++k)
                v /= 10;
            std::string f;
            pad(f, v, digits);
            if (ch == 'F') {
                while (!f.empty() && f.back() == '0')
                    f.pop_back();
                // With all zeros stripped, a point just written would dangle, so it goes too:
                // "ss.FFF" on a whole second 7 prints "07".
                if (f.empty() && !out.empty() && out.back() == '.') out.pop_back();
            }
            out += f;
            break;
        }
        case 't':
            if (len == 1)
                out += hour < 12 ? 'A' : 'P';
            else
                out += hour < 12 ? "AM" : "PM";
            break;
        case 'K':
            // An Unspecified time prints nothing here, whereas z below treats it as local.
            if (dt.kind() == DateTimeKind::Utc)
                out += 'Z';
            else if (dt.kind() == DateTimeKind::Local)
                appendOffset(out, dt.localOffset(), 3);
            break;
        case 'z':
            appendOffset(out,
                         dt.kind() == DateTimeKind::Utc ? TimeSpan{}
                                                        : dt.specifyKind(DateTimeKind::Local).localOffset(),
                         len >= 3 ? 3 : len);
            break;
        case 'g':
            out += "A.D.";
            break;
        case '\'':
        case '"': {
            std::size_t j = i + 1;
            while (j < pattern.size() && pattern[j] != ch) {
                if (pattern[j] == '\\' && j + 1 < pattern.size()) ++j;
                out += pattern[j++];
            }
            // Continues after the closing quote. If the quote is never closed, the rest of the
            // pattern is literal and the index ends past the end, which stops the loop.
            i = j + 1;
            continue;
        }
        case '\\':
            if (i + 1 < pattern.size()) out += pattern[i + 1];
            i += 2;
            continue;
        case '%':
            // The next letter stands alone as a custom specifier.
            if (i + 1 < pattern.size() && pattern[i + 1] != '%')
                out += formatCustom(dt, pattern.substr(i + 1, 1));
            // The recursive call has already written the letter. It goes to formatCustom directly,
            // not through format(), so "%d" prints the day number and not the standard short date.
            i += 2;
            continue;
        default:
            out.append(n, ch);
            break;
        }
        i += n;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- TimeSpan

TimeSpan TimeSpan::fromSeconds(double s) {
    return TimeSpan{roundedTicks(s, kTicksPerSecond)};
}
TimeSpan TimeSpan::fromMilliseconds(double ms) {
    return TimeSpan{roundedTicks(ms, kTicksPerMillisecond)};
}
TimeSpan TimeSpan::fromDays(double d) {
    return TimeSpan{roundedTicks(d, static_cast<double>(kTicksPerDay))};
}

// ---------------------------------------------------------------- time zone

LocalZoneInfo localZoneAtUtc(std::int64_t utcTicks) {
    // Division truncates towards zero, so instants before 1970 with a partial second are moved
    // down by one: half a second before the epoch is second -1, not 0.
    std::int64_t secs = (utcTicks - DateTime::kUnixEpochTicks) / kTicksPerSecond;
    if (utcTicks < DateTime::kUnixEpochTicks && (utcTicks - DateTime::kUnixEpochTicks) % kTicksPerSecond)
        --secs;
    const auto t = static_cast<std::time_t>(secs);
    ::tzset(); // picks up a TZ changed since the last conversion
    std::tm tm{};
    // If the C library cannot convert the time, a default LocalZoneInfo is returned and the caller
    // is not told.
    if (!::localtime_r(&t, &tm)) return {};
    return LocalZoneInfo{TimeSpan{static_cast<std::int64_t>(tm.tm_gmtoff) * kTicksPerSecond},
                         tm.tm_isdst > 0};
}

// ---------------------------------------------------------------- DateTime

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : DateTime(make(year, month, day, hour, minute, second, millisecond, kind).value_or(DateTime())) {}

// The checked way to build a date: bad fields give an empty optional, where the constructor above
// quietly falls back to DateTime().
std::optional<DateTime> DateTime::make(int year, int month, int day, int hour, int minute, int second,
                                       int millisecond, DateTimeKind kind) {
    if (!validFields(year, month, day, hour, minute, second, millisecond)) return std::nullopt;
    return DateTime(civilTicks(year, month, day, hour, minute, second) +
                        millisecond * TimeSpan::kTicksPerMillisecond,
                    kind);
}

DateTime DateTime::utcNow() {
    return DateTime(clock().utcNowTicks(), DateTimeKind::Utc);
}
DateTime DateTime::now() {
    return utcNow().toLocalTime();
}
DateTime DateTime::today() {
    return now().date();
}

int DateTime::year() const {
    return civilFromDays(ticks_ / kTicksPerDay).year;
}
int DateTime::month() const {
    return civilFromDays(ticks_ / kTicksPerDay).month;
}
int DateTime::day() const {
    return civilFromDays(ticks_ / kTicksPerDay).day;
}
int DateTime::dayOfWeek() const {
    // Day 0, 0001-01-01, is a Monday; adding 1 makes Sunday 0, the order of kDayNames.
    return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7);
}
int DateTime::dayOfYear() const {
    const std::int64_t days = ticks_ / kTicksPerDay;
    return static_cast<int>(days - daysFromCivil(civilFromDays(days).year, 1, 1)) + 1;
}

DateTime DateTime::addTicks(std::int64_t t) const {
    return DateTime(saturatingAdd(ticks_, t), kind_);
}

// Anything not marked Local is read as UTC, Unspecified included. toUniversalTime makes the
// opposite choice and reads Unspecified as local.
DateTime DateTime::toLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(saturatingAdd(ticks_, localZoneAtUtc(ticks_).offset.ticks), DateTimeKind::Local);
}

DateTime DateTime::toUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // The offsets in force around this wall-clock time; each one that maps back onto itself is a
    // reading of this local time.
    const std::int64_t local = ticks_;
    // The zone can be asked only about UTC instants, so the local value is used as if it were one.
    // Looking a day to either side finds the offsets before and after a nearby clock change.
    const std::int64_t probes[] = {saturatingAdd(local, -kTicksPerDay), local,
                                   saturatingAdd(local, kTicksPerDay)};
    bool found = false;
    std::int64_t best = 0;
    bool bestDst = true;
    for (std::int64_t p : probes) {
        const LocalZoneInfo z = localZoneAtUtc(p);
        const std::int64_t utc = saturatingAdd(local, -z.offset.ticks);
        const LocalZoneInfo back = localZoneAtUtc(utc);
        // Example with +2 in summer and +1 in winter: 02:30 in the doubled autumn hour fits both,
        // as 00:30 and 01:30 UTC, and standard time picks 01:30. In the skipped spring hour
        // neither offset maps back, so nothing is found.
        if (back.offset.ticks != z.offset.ticks) continue;
        // Prefer standard time for a doubled hour, then the earlier reading.
        if (!found || (bestDst && !back.daylightSaving) || (bestDst == back.daylightSaving && utc < best)) {
            best = utc;
            bestDst = back.daylightSaving;
            found = true;
        }
    }
    // Uses the offset in force a day earlier: a skipped 02:30 with +1 before the change becomes
    // 01:30 UTC, which reads as 03:30 on the new clock.
    if (!found) best = saturatingAdd(local, -localZoneAtUtc(probes[0]).offset.ticks); // skipped hour
    return DateTime(best, DateTimeKind::Utc);
}

TimeSpan DateTime::localOffset() const {
    // Goes through toUniversalTime so that the offset agrees with the reading chosen for doubled
    // and skipped hours. For other kinds the ticks are taken as UTC.
    if (kind_ == DateTimeKind::Local) return TimeSpan{ticks_ - toUniversalTime().ticks_};
    return localZoneAtUtc(ticks_).offset;
}

std::string DateTime::toIsoString() const {
    return format("o");
}
std::string DateTime::toString() const {
    return format("G");
}

std::string DateTime::format(std::string_view pattern) const {
    // An empty pattern means "G". A single letter is tried as a standard format first and stays a
    // custom specifier if it is not one.
    if (pattern.empty()) pattern = "G";
    if (pattern.size() == 1)
        if (std::string_view standard = standardPattern(pattern[0]); !standard.empty()) pattern = standard;
    return formatCustom(*this, pattern);
}

std::optional<DateTime> DateTime::parse(std::string_view text, DateParseStyle style) {
    // Trim white space, a CR left by a Windows line ending included.
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || (text.back() >= '\t' && text.back() <= '\r')))
        text.remove_suffix(1);
    Scanner sc{text};
    int first = 0, firstDigits = 0;
    // The length of the first number decides the order: four digits mean year first, one or two
    // mean month/day/year. Three digits match neither branch and fail.
    if (!sc.digits(1, 4, first, &firstDigits)) return std::nullopt;
    int year = 0, month = 0, day = 0;
    if (firstDigits == 4 && (sc.peek() == '-' || sc.peek() == '/')) {
        const char sep = sc.peek();
        ++sc.i;
        year = first;
        // The second separator must equal the first, so "2024-01/05" is refused.
        if (!sc.digits(1, 2, month) || !sc.eat(sep) || !sc.digits(1, 2, day)) return std::nullopt;
    } else if (firstDigits <= 2 && sc.eat('/')) {
        month = first;
        int yearDigits = 0;
        if (!sc.digits(1, 2, day) || !sc.eat('/') || !sc.digits(1, 4, year, &yearDigits)) return std::nullopt;
        // Two digits go through the 1930 to 2029 window and four are taken as written; one or
        // three are refused as ambiguous.
        if (yearDigits == 2)
            year = twoDigitYear(year);
        else if (yearDigits != 4)
            return std::nullopt;
    } else {
        return std::nullopt;
    }

    int hour = 0, minute = 0, second = 0;
    std::int64_t frac = 0;
    Zone zone;
    // A date alone means midnight. Anything after it must start with a time, so a zone straight
    // after the date fails.
    if (!sc.done()) {
        if (!sc.eat('T')) {
            if (sc.peek() != ' ' && sc.peek() != '\t') return std::nullopt;
            sc.skipSpaces();
        }
        if (!readTime(sc, hour, minute, second, frac)) return std::nullopt;
        sc.skipSpaces();
        if (!sc.done() && !readZone(sc, zone)) return std::nullopt;
        if (!sc.done()) return std::nullopt;
    }
    return finish(year, month, day, hour, minute, second, frac, zone, style);
}

std::optional<DateTime> DateTime::parseExact(std::string_view text, std::string_view pattern,
                                             DateParseStyle style) {
    Scanner sc{text};
    // -1 marks a date part the pattern did not supply, so that it can be filled in after the loop;
    // a time part left out counts as 0.
    int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0;
    // Kept apart from `hour` until the whole pattern is read, because the AM/PM mark may come
    // before or after the hour.
    int hour12 = -1, meridiem = -1; // meridiem: 0 AM, 1 PM
    std::int64_t frac = 0;
    Zone zone;
    for (std::size_t i = 0; i < pattern.size();) {
        const char ch = pattern[i];
        std::size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == ch)
            ++n;
        const int len = static_cast<int>(n);
        int v = 0;
        switch (ch) {
        case 'y':
            if (len == 2) {
                if (!sc.digits(2, 2, v)) return std::nullopt;
                year = twoDigitYear(v);
            } else if (len == 1) {
                if (!sc.digits(1, 2, v)) return std::nullopt;
                year = twoDigitYear(v);
            } else {
                // Three or more letters demand exactly that many digits, so yyyy does not accept
                // "24".
                if (!sc.digits(len, len, year)) return std::nullopt;
            }
            break;
        case 'M':
            // Month names are not parsed: MMM and longer fail, as do ddd and longer for the day.
            if (len > 2 || !sc.digits(len, 2, month)) return std::nullopt;
            break;
        case 'd':
            if (len > 2 || !sc.digits(len, 2, day)) return std::nullopt;
            break;
        case 'H':
            if (!sc.digits(len >= 2 ? 2 : 1, 2, hour)) return std::nullopt;
            break;
        case 'h':
            if (!sc.digits(len >= 2 ? 2 : 1, 2, hour12)) return std::nullopt;
            break;
        case 'm':
            if (!sc.digits(len >= 2 ? 2 : 1, 2, minute)) return std::nullopt;
            break;
        case 's':
            if (!sc.digits(len >= 2 ? 2 : 1, 2, second)) return std::nullopt;
            break;
        case 'f':
            if (len > 7 || !sc.fraction(len, len, frac)) return std::nullopt;
            break;
        case 'F':
            // The digits are optional, but a point before F in the pattern is an ordinary literal
            // and must still be in the text.
            if (len > 7 || !sc.fraction(0, len, frac)) return std::nullopt;
            break;
        case 't':
            if (sc.eatNoCase(len == 1 ? "A" : "AM"))
                meridiem = 0;
            else if (sc.eatNoCase(len == 1 ? "P" : "PM"))
                meridiem = 1;
            else
                return std::nullopt;
            break;
        case 'K':
            // K may match nothing, leaving the time Unspecified; a numeric offset must have its
            // colon. A z specifier, in contrast, requires a zone.
            if (!sc.done() && (sc.peek() == 'Z' || sc.peek() == '+' || sc.peek() == '-'))
                if (!readZone(sc, zone, true)) return std::nullopt;
            break;
        case 'z':
            if (!readZone(sc, zone, len >= 3)) return std::nullopt;
            break;
        case '\'':
        case '"': {
            std::size_t j = i + 1;
            while (j < pattern.size() && pattern[j] != ch) {
                if (pattern[j] == '\\' && j + 1 < pattern.size()) ++j;
                if (!sc.eat(pattern[j++])) return std::nullopt;
            }
            i = j + 1;
            continue;
        }
        case '\\':
            if (i + 1 < pattern.size() && !sc.eat(pattern[i + 1])) return std::nullopt;
            i += 2;
            continue;
        // Other characters, spaces included, must match the text exactly; nothing is trimmed or
        // skipped.
        default:
            for (std::size_t k = 0; k < n; ++k)
                if (!sc.eat(ch)) return std::nullopt;
            break;
        }
        i += n;
    }
    // Text left over after the pattern is a failure, not ignored.
    if (!sc.done()) return std::nullopt;
    if (hour12 >= 0) {
        if (hour12 > 12) return std::nullopt;
        // The 12-hour value replaces one read by H. 12 wraps to 0 first, so 12 PM gives 12 and 12
        // AM gives 0; without a mark the hour counts as morning.
        hour = hour12 % 12 + (meridiem == 1 ? 12 : 0);
    } else if (meridiem >= 0) {
        if (hour > 12) return std::nullopt;
        hour = hour % 12 + (meridiem == 1 ? 12 : 0);
    }
    // A pattern without a date part means today; missing year is this year, missing month and day 1.
    if (year < 0 && month < 0 && day < 0) {
        const DateTime t = today();
        year = t.year();
        month = t.month();
        day = t.day();
    }
    // Reached with a year missing only when the pattern gave a month or day: "MM-dd" on "03-05"
    // means 5 March of the current local year.
    if (year < 0) year = today().year();
    if (month < 0) month = 1;
    if (day < 0) day = 1;
    return finish(year, month, day, hour, minute, second, frac, zone, style);
}

} // namespace plat
