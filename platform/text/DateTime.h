#pragma once
// Date-times as the program keeps them: 64-bit ticks of 100 ns since 0001-01-01T00:00:00 plus a
// kind telling whether the ticks count UTC, local wall-clock time or an unspecified clock. Local
// time is the process time zone (TZ, read again at every conversion). Texts use fixed en-US
// conventions whatever the C locale says. Nothing here throws: bad text gives an empty optional and
// arithmetic past the representable range stops at its ends.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

// A signed duration in ticks.
struct TimeSpan {
    std::int64_t ticks = 0;

    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 864'000'000'000;

    // Rounded to the nearest tick.
    static TimeSpan fromSeconds(double s);
    static TimeSpan fromMilliseconds(double ms);
    static TimeSpan fromDays(double d);
    double totalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
    double totalMilliseconds() const { return static_cast<double>(ticks) / kTicksPerMillisecond; }
    double totalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }

    friend auto operator<=>(const TimeSpan&, const TimeSpan&) = default;
};

// How the parsers treat a zone in the text ("Z" or an offset such as "+02:00").
enum class DateParseStyle {
    // The instant is converted to local time (kind Local); text without a zone stays Unspecified.
    // This is the default conversion of date text everywhere in the program.
    AdjustToLocal,
    // "Z" gives kind Utc with the same clock reading; an offset is converted to local time; text
    // without a zone stays Unspecified. Reads back what toIsoString wrote.
    RoundtripKind,
};

class DateTime {
public:
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999; // 9999-12-31T23:59:59.9999999
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    // The minimum value: 0001-01-01T00:00:00, unspecified kind.
    constexpr DateTime() = default;
    // Ticks outside [0, kMaxTicks] are clamped.
    constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : ticks_(ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks)), kind_(kind) {}
    // From calendar fields; invalid fields (month 13, February 30, hour 24 ...) give the minimum
    // value. Use make() for fields that come from outside.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);
    static std::optional<DateTime> make(int year, int month, int day, int hour = 0, int minute = 0,
                                        int second = 0, int millisecond = 0,
                                        DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime minValue() { return DateTime(); }
    static DateTime maxValue() { return DateTime(kMaxTicks); }
    // 1970-01-01T00:00:00 UTC.
    static DateTime unixEpoch() { return DateTime(kUnixEpochTicks, DateTimeKind::Utc); }
    // The process clock (plat::clock()), so tests control "now".
    static DateTime utcNow();
    static DateTime now();   // local
    static DateTime today(); // local midnight

    std::int64_t ticks() const { return ticks_; }
    DateTimeKind kind() const { return kind_; }
    // Same ticks, another kind (no conversion).
    DateTime specifyKind(DateTimeKind k) const { return DateTime(ticks_, k); }

    int year() const;
    int month() const; // 1..12
    int day() const;   // 1..31
    int hour() const { return static_cast<int>(timeOfDay().ticks / (3600 * TimeSpan::kTicksPerSecond)); }
    int minute() const { return static_cast<int>(timeOfDay().ticks / (60 * TimeSpan::kTicksPerSecond) % 60); }
    int second() const { return static_cast<int>(timeOfDay().ticks / TimeSpan::kTicksPerSecond % 60); }
    int millisecond() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMillisecond % 1000); }
    int dayOfWeek() const; // 0 = Sunday .. 6 = Saturday
    int dayOfYear() const; // 1..366
    DateTime date() const { return DateTime(ticks_ - timeOfDay().ticks, kind_); }
    TimeSpan timeOfDay() const { return TimeSpan{ticks_ % TimeSpan::kTicksPerDay}; }

    DateTime add(TimeSpan d) const { return addTicks(d.ticks); }
    DateTime addTicks(std::int64_t t) const;
    DateTime addMilliseconds(double ms) const { return add(TimeSpan::fromMilliseconds(ms)); }
    DateTime addSeconds(double s) const { return add(TimeSpan::fromSeconds(s)); }
    DateTime addMinutes(double m) const { return add(TimeSpan::fromSeconds(m * 60)); }
    DateTime addHours(double h) const { return add(TimeSpan::fromSeconds(h * 3600)); }
    DateTime addDays(double d) const { return add(TimeSpan::fromDays(d)); }

    // Utc stays; Local and Unspecified count as local time and are converted to UTC. A local time
    // that occurs twice (clocks going back) is taken as standard time; one that does not exist
    // (clocks going forward) uses the offset in force before the change.
    DateTime toUniversalTime() const;
    // Local stays; Utc and Unspecified count as UTC and are converted to local time.
    DateTime toLocalTime() const;
    // Offset of local time from UTC at this instant, as toLocalTime applies it (Utc/Unspecified
    // taken as UTC, Local as local time).
    TimeSpan localOffset() const;

    // Round-trip text "yyyy-MM-ddTHH:mm:ss.fffffffK": "Z" for Utc, the local offset "+02:00" for
    // Local, nothing for Unspecified.
    std::string toIsoString() const;
    // The default en-US text "M/d/yyyy h:mm:ss tt", e.g. "7/3/2021 9:05:07 AM".
    std::string toString() const;
    // A date-time pattern in the .NET custom form with en-US names: y yy yyyy, M MM MMM MMMM, d dd
    // ddd dddd, H HH h hh, m mm, s ss, f..fffffff, F..FFFFFFF, t tt, K, z zz zzz, ':' '/', quoted
    // literals '...' "...", \c, %c. A one-letter pattern is a standard form: o s u d D t T g G f F
    // M Y r. Other letters are copied as they stand.
    std::string format(std::string_view pattern) const;

    // Lenient parse of the forms servers, files and this program write: ISO 8601
    // "2024-05-01", "2024-05-01T10:20", "2024-05-01T10:20:30", with "." or "," fraction of any
    // length (7 digits kept), "T" or a space, and "Z", "+02:00", "+0200" or "+02"; and the en-US
    // "5/1/2024", "5/1/2024 10:20:30 AM", "5/1/2024 14:20" (also "2024/05/01 ..."). Surrounding
    // white space, a trailing CR included, is ignored.
    static std::optional<DateTime> parse(std::string_view text,
                                         DateParseStyle style = DateParseStyle::AdjustToLocal);
    // Exactly the numeric custom pattern (yyyy MM M dd d HH H hh h mm m ss s f.. F.. tt K zzz and
    // literals); a zone in the text is treated as in parse.
    static std::optional<DateTime> parseExact(std::string_view text, std::string_view pattern,
                                              DateParseStyle style = DateParseStyle::AdjustToLocal);

    // Comparisons look at the ticks only, not the kind.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.ticks_ <=> b.ticks_;
    }
    friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return TimeSpan{a.ticks_ - b.ticks_}; }
    friend DateTime operator+(const DateTime& a, TimeSpan d) { return a.add(d); }
    friend DateTime operator-(const DateTime& a, TimeSpan d) { return a.addTicks(-d.ticks); }

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Offset of the process time zone from UTC at the UTC instant `utcTicks`, and whether daylight
// saving time is in force then.
struct LocalZoneInfo {
    TimeSpan offset;
    bool daylightSaving = false;
};
LocalZoneInfo localZoneAtUtc(std::int64_t utcTicks);

} // namespace plat
