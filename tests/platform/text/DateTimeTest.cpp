/*
 * Checks DateTime's calendar arithmetic, time zone conversions, formatting and parsing, largely
 * from tables of inputs and expected texts. The fixture fixes the process time zone, which every
 * local result here depends on. Many checks compare toIsoString(), because one text shows the
 * fields, the seven-digit fraction and the kind: "Z" for UTC, an offset for local, nothing for
 * unspecified. Tests that replace the clock, zone or locale change process-wide state and have to
 * put it back.
 */
#include "platform/text/DateTime.h"

#include "platform/core/Clock.h"
#include "tests/support/LocaleGuards.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string_view>

namespace {

using plat::DateParseStyle;
using plat::DateTime;
using plat::DateTimeKind;

// Central European rules as a POSIX string: no tz database needed, same result on every machine.
constexpr const char* kParisRule = "CET-1CEST,M3.5.0,M10.5.0/3";

class DateTimeTest : public ::testing::Test {
protected:
    // POSIX signs are reversed: CET-1 means UTC+1. Summer time, UTC+2, runs from the last Sunday
    // of March at 02:00 to the last Sunday of October at 03:00 local time. The guard covers the
    // whole test, so conversions in the body see this zone.
    vtest::ScopedTimeZone tz{kParisRule};
};

DateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return DateTime(y, mo, d, h, mi, s, ms, DateTimeKind::Utc);
}
DateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return DateTime(y, mo, d, h, mi, s, ms, DateTimeKind::Local);
}

TEST_F(DateTimeTest, CalendarAgreesWithTheCLibrary) {
    // Every 13th day from 1700 to 2300 against timegm.
    for (int y = 1700; y <= 2300; ++y)
        for (int yd = 0; yd < 365; yd += 13) {
            // The month stays at January and the day runs past 31; timegm sorts it out. For yd =
            // 39 the day is 40, which becomes 9 February.
            std::tm tm{};
            tm.tm_year = y - 1900;
            tm.tm_mday = 1 + yd;
            std::time_t t = ::timegm(&tm); // normalises the day of year into month and day
            // These are read after timegm has rewritten tm; before the call they would still be
            // January and the raw day count. The year needs no rereading, as yd stays below 365.
            const int month = tm.tm_mon + 1, day = tm.tm_mday;
            auto dt = DateTime::make(y, month, day, 13, 14, 15, 0, DateTimeKind::Utc);
            ASSERT_TRUE(dt);
            // A tick is 100 nanoseconds, so 10,000,000 make a second. The division is exact even
            // for the negative values before 1970, because the time 13:14:15 has no fraction.
            EXPECT_EQ((dt->ticks() - DateTime::kUnixEpochTicks) / 10'000'000, t + 13 * 3600 + 14 * 60 + 15);
            EXPECT_EQ(dt->year(), y);
            EXPECT_EQ(dt->month(), month);
            EXPECT_EQ(dt->day(), day);
            EXPECT_EQ(dt->dayOfWeek(), tm.tm_wday);
            // tm_yday counts from 0 and dayOfYear from 1. Both weekday counts start with Sunday as
            // 0 and need no shift.
            EXPECT_EQ(dt->dayOfYear(), tm.tm_yday + 1);
        }
}

TEST_F(DateTimeTest, FieldsAndLimits) {
    const DateTime d = utc(2021, 7, 3, 9, 5, 7, 250);
    EXPECT_EQ(d.year(), 2021);
    EXPECT_EQ(d.month(), 7);
    EXPECT_EQ(d.day(), 3);
    EXPECT_EQ(d.hour(), 9);
    EXPECT_EQ(d.minute(), 5);
    EXPECT_EQ(d.second(), 7);
    EXPECT_EQ(d.millisecond(), 250);
    EXPECT_EQ(d.dayOfWeek(), 6); // a Saturday
    EXPECT_EQ(d.kind(), DateTimeKind::Utc);

    EXPECT_EQ(DateTime().ticks(), 0);
    EXPECT_EQ(DateTime().year(), 1);
    EXPECT_EQ(DateTime().dayOfWeek(), 1); // 0001-01-01 was a Monday
    EXPECT_EQ(DateTime::unixEpoch().ticks(), plat::kUnixEpochTicks);
    EXPECT_EQ(DateTime::maxValue().toIsoString(), "9999-12-31T23:59:59.9999999");
    EXPECT_EQ(utc(2024, 12, 31).dayOfYear(), 366);

    EXPECT_TRUE(DateTime::make(2024, 2, 29));
    EXPECT_FALSE(DateTime::make(2023, 2, 29));
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, although 1900 / 4 leaves
    // no remainder.
    EXPECT_FALSE(DateTime::make(1900, 2, 29));
    EXPECT_FALSE(DateTime::make(2021, 13, 1));
    // Hour 24 is refused; midnight at the end of a day has to be given as hour 0 of the next one.
    EXPECT_FALSE(DateTime::make(2021, 1, 1, 24));
    EXPECT_FALSE(DateTime::make(0, 1, 1));
    EXPECT_FALSE(DateTime::make(10000, 1, 1));
    EXPECT_EQ(DateTime(2023, 2, 29), DateTime()); // invalid literal fields give the minimum

    // Arithmetic stops at the ends of the range.
    EXPECT_EQ(DateTime::maxValue().addDays(1), DateTime::maxValue());
    EXPECT_EQ(DateTime().addSeconds(-1), DateTime());
    // A fractional count keeps its part below a second: 86400.5 is one day plus 500 milliseconds.
    EXPECT_EQ(DateTime::unixEpoch().addSeconds(86400.5), utc(1970, 1, 2, 0, 0, 0, 500));
    EXPECT_EQ((utc(2021, 7, 4) - utc(2021, 7, 3)).totalSeconds(), 86400.0);
}

TEST_F(DateTimeTest, NowFollowsTheProcessClock) {
    plat::ManualClock clock(utc(2021, 7, 3, 9, 5, 7).ticks());
    plat::setClock(&clock);
    EXPECT_EQ(DateTime::utcNow(), utc(2021, 7, 3, 9, 5, 7));
    EXPECT_EQ(DateTime::utcNow().kind(), DateTimeKind::Utc);
    // July is summer time, so 09:05:07 UTC reads as 11:05:07 local.
    EXPECT_EQ(DateTime::now(), local(2021, 7, 3, 11, 5, 7));
    EXPECT_EQ(DateTime::now().kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::today(), local(2021, 7, 3));
    clock.advance(3600);
    EXPECT_EQ(DateTime::utcNow(), utc(2021, 7, 3, 10, 5, 7));
    // The clock is a local variable of this test, and the process holds a pointer to it. It must
    // be taken out before the test returns, or later calls would use a dead object.
    plat::setClock(nullptr);
}

TEST_F(DateTimeTest, UtcAndLocalConversions) {
    struct Case {
        DateTime in;
        DateTime expected;
        DateTimeKind expectedKind;
    };
    // An unspecified time is read as UTC here, but as local time in toUniversalTime below. The
    // direction of the conversion decides, so converting an unspecified value both ways does not
    // cancel out.
    const Case toLocal[] = {
        {utc(2021, 7, 3, 9, 5, 7), local(2021, 7, 3, 11, 5, 7), DateTimeKind::Local}, // summer +2
        {utc(2021, 1, 15, 12), local(2021, 1, 15, 13), DateTimeKind::Local},          // winter +1
        {DateTime(2021, 1, 15, 12), local(2021, 1, 15, 13), DateTimeKind::Local},     // unspecified = UTC
        {local(2021, 1, 15, 12), local(2021, 1, 15, 12), DateTimeKind::Local},        // already local
    };
    for (const auto& c : toLocal) {
        EXPECT_EQ(c.in.toLocalTime().toIsoString(), c.expected.toIsoString());
        EXPECT_EQ(c.in.toLocalTime().kind(), c.expectedKind);
    }
    const Case toUtc[] = {
        {local(2021, 7, 3, 11, 5, 7), utc(2021, 7, 3, 9, 5, 7), DateTimeKind::Utc},
        {DateTime(2021, 7, 3, 11, 5, 7), utc(2021, 7, 3, 9, 5, 7), DateTimeKind::Utc}, // unspecified = local
        {utc(2021, 7, 3, 11), utc(2021, 7, 3, 11), DateTimeKind::Utc},
        // 02:30 happens twice on 2021-10-31: taken as standard time (+1).
        {local(2021, 10, 31, 2, 30), utc(2021, 10, 31, 1, 30), DateTimeKind::Utc},
        // 02:30 never happens on 2021-03-28: the offset before the change (+1) applies.
        {local(2021, 3, 28, 2, 30), utc(2021, 3, 28, 1, 30), DateTimeKind::Utc},
        {local(2021, 3, 28, 3, 30), utc(2021, 3, 28, 1, 30), DateTimeKind::Utc},
    };
    for (const auto& c : toUtc) {
        EXPECT_EQ(c.in.toUniversalTime().toIsoString(), c.expected.toIsoString()) << c.in.toIsoString();
        EXPECT_EQ(c.in.toUniversalTime().kind(), DateTimeKind::Utc);
    }
    // A round trip through local time keeps the instant outside the doubled hour.
    const DateTime doubledFrom = utc(2021, 10, 31, 0), doubledTo = utc(2021, 10, 31, 1);
    // Steps of 17 minutes share no factor with 60, so over the year they reach every minute of the
    // hour and cross both clock changes.
    for (DateTime t = utc(2021, 1, 1); t < utc(2022, 1, 1); t = t.addMinutes(17)) {
        if (t < doubledFrom || t >= doubledTo) {
            EXPECT_EQ(t.toLocalTime().toUniversalTime(), t) << t.toIsoString();
        }
    }
}

TEST_F(DateTimeTest, TimeZoneChangesAreSeen) {
    const DateTime t = utc(2021, 7, 3, 12);
    EXPECT_EQ(t.toLocalTime().hour(), 14);
    // The zone is changed after one conversion has already been made, so an offset remembered from
    // the first call would give 14 again. At UTC-4, New York's summer time, 12:00 UTC is 08:00.
    vtest::ScopedTimeZone ny("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(t.toLocalTime().hour(), 8);
    EXPECT_EQ(t.toLocalTime().toIsoString(), "2021-07-03T08:00:00.0000000-04:00");
}

// The date table: the standard and custom forms the program writes.
TEST_F(DateTimeTest, FormatsTheProgramsDateTexts) {
    const DateTime d = utc(2021, 7, 3, 9, 5, 7, 250);
    struct Case {
        DateTime value;
        const char* pattern;
        const char* text;
    };
    // A pattern of one letter is a standard form, so "d" gives the whole date; "%d" forces the
    // custom meaning, the day alone. "FFF" drops trailing zeros, .250 becoming .25, and with no
    // fraction left the point before it goes too. A backslash or quotes keep letters as plain
    // text.
    const Case table[] = {
        {d, "o", "2021-07-03T09:05:07.2500000Z"},
        {d.toLocalTime(), "o", "2021-07-03T11:05:07.2500000+02:00"},
        {d.specifyKind(DateTimeKind::Unspecified), "o", "2021-07-03T09:05:07.2500000"},
        {d, "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fff'Z'", "2021-07-03T09:05:07.250Z"},
        {d, "yyyy-MM-dd", "2021-07-03"},
        {d, "dd/MM/yyyy HH:mm:ss", "03/07/2021 09:05:07"},
        {d, "dddd dd-MM-yyyy - HH:mm", "Saturday 03-07-2021 - 09:05"},
        {d, "dd-MM-yyyy - HH:mm", "03-07-2021 - 09:05"},
        {d, "ddd, dd MMM yyyy", "Sat, 03 Jul 2021"},
        {d, "MMMM d, yy", "July 3, 21"},
        {d, "h:mm tt", "9:05 AM"},
        {d, "%d", "3"},
        {d, "ss.FFF", "07.25"},
        {utc(2021, 7, 3, 9, 5, 7), "ss.FFF", "07"},
        {d, "HH\\h mm", "09h 05"},
        {d, "G", "7/3/2021 9:05:07 AM"},
        {d, "d", "7/3/2021"},
        {d, "s", "2021-07-03T09:05:07"},
        {d, "u", "2021-07-03 09:05:07Z"},
        {d, "r", "Sat, 03 Jul 2021 09:05:07 GMT"},
        {d, "D", "Saturday, July 3, 2021"},
        {d.toLocalTime(), "zzz", "+02:00"},
        {d, "K", "Z"},
        {DateTime(1, 1, 1), "yyyy-MM-dd", "0001-01-01"},
    };
    for (const auto& c : table)
        EXPECT_EQ(c.value.format(c.pattern), c.text) << c.pattern;

    // The default text: month/day/year, 12-hour clock.
    EXPECT_EQ(d.toString(), "7/3/2021 9:05:07 AM");
    // On the 12-hour clock both hour 0 and hour 12 are written as 12, with AM for midnight and PM
    // for noon.
    EXPECT_EQ(utc(2021, 12, 25).toString(), "12/25/2021 12:00:00 AM");
    EXPECT_EQ(utc(2021, 12, 25, 12, 30).toString(), "12/25/2021 12:30:00 PM");
    EXPECT_EQ(utc(2021, 12, 25, 23, 59, 59).toString(), "12/25/2021 11:59:59 PM");
}

TEST_F(DateTimeTest, ParsesWhatServersAndFilesSend) {
    struct Case {
        const char* text;
        DateParseStyle style;
        const char* iso; // toIsoString of the result; null: rejected
    };
    // A turns a time with a zone into local time, while R keeps "Z" as UTC. Any other offset ends
    // up local under R too: 10:20:30+05:30 is 04:50:30 UTC, shown as 06:50:30+02:00. A text
    // without a zone stays unspecified under A.
    const auto A = DateParseStyle::AdjustToLocal;
    const auto R = DateParseStyle::RoundtripKind;
    // Digits beyond the seventh are cut, not rounded: .123456789 gives .1234567. Dates with the
    // year last are read month first, so 5/1/2024 is 1 May. Blanks and line ends around the text
    // are ignored, but other text after the zone is refused.
    const Case table[] = {
        {"2024-05-01T10:20:30Z", A, "2024-05-01T12:20:30.0000000+02:00"},
        {"2024-05-01T10:20:30Z", R, "2024-05-01T10:20:30.0000000Z"},
        {"2024-05-01T10:20:30.123Z", R, "2024-05-01T10:20:30.1230000Z"},
        {"2024-05-01T10:20:30.1234567Z", R, "2024-05-01T10:20:30.1234567Z"},
        {"2024-05-01T10:20:30.123456789Z", R, "2024-05-01T10:20:30.1234567Z"},
        {"2024-05-01T10:20:30,5Z", R, "2024-05-01T10:20:30.5000000Z"},
        {"2024-05-01T10:20:30+02:00", A, "2024-05-01T10:20:30.0000000+02:00"},
        {"2024-05-01T10:20:30-05:00", A, "2024-05-01T17:20:30.0000000+02:00"},
        {"2024-05-01T10:20:30+0530", R, "2024-05-01T06:50:30.0000000+02:00"},
        {"2024-05-01T10:20:30+01", A, "2024-05-01T11:20:30.0000000+02:00"},
        {"2024-05-01T10:20:30.000000Z", A, "2024-05-01T12:20:30.0000000+02:00"},
        {"2024-05-01 10:20:30", A, "2024-05-01T10:20:30.0000000"},
        {"2024-05-01T10:20", A, "2024-05-01T10:20:00.0000000"},
        {"2024-05-01", A, "2024-05-01T00:00:00.0000000"},
        {"2024/05/01 10:20:30", A, "2024-05-01T10:20:30.0000000"},
        {"5/1/2024 10:20:30 AM", A, "2024-05-01T10:20:30.0000000"},
        {"5/1/2024 10:20:30 PM", A, "2024-05-01T22:20:30.0000000"},
        {"5/1/2024 12:05:00 AM", A, "2024-05-01T00:05:00.0000000"},
        {"5/1/2024 12:05 pm", A, "2024-05-01T12:05:00.0000000"},
        {"05/01/2024 14:20", A, "2024-05-01T14:20:00.0000000"},
        {"5/1/24", A, "2024-05-01T00:00:00.0000000"},
        {"  2021-07-03T09:05:07Z\r", R, "2021-07-03T09:05:07.0000000Z"},
        {"2021-07-03T09:05:07Z\r\n", R, "2021-07-03T09:05:07.0000000Z"},
        {"", A, nullptr},
        {"garbage", A, nullptr},
        {"2024-13-01", A, nullptr},
        {"2024-02-30", A, nullptr},
        {"2024-05-01T25:00", A, nullptr},
        {"2024-05-01T10:60", A, nullptr},
        {"2024-05-01T10:20:30Zjunk", A, nullptr},
        {"2024-05-01T10:20:30+15:00", A, nullptr},
        {"2024-05-01T10:20:30.Z", A, nullptr},
        {"2024-05-01T", A, nullptr},
        {"5/1/2024 13:00 PM", A, nullptr},
        {"1.5", A, nullptr},
        {"2024-05-01T10:20:30 Z", R, "2024-05-01T10:20:30.0000000Z"},
    };
    for (const auto& c : table) {
        auto r = DateTime::parse(c.text, c.style);
        // A null iso marks a text to be refused. The loop has to move on here, since the lines
        // below read the parsed value.
        if (!c.iso) {
            EXPECT_FALSE(r) << "'" << c.text << "'";
            continue;
        }
        ASSERT_TRUE(r) << "'" << c.text << "'";
        EXPECT_EQ(r->toIsoString(), c.iso) << "'" << c.text << "'";
    }
}

TEST_F(DateTimeTest, IsoTextRoundTripsTicksAndKind) {
    // 1234 ticks are finer than a millisecond, so 250 ms plus 1234 ticks is .2501234 and needs all
    // seven digits. The list also covers the three kinds and both ends of the range.
    for (DateTime t :
         {utc(2021, 7, 3, 9, 5, 7, 250).addTicks(1234), local(2021, 1, 15, 23, 59, 59, 999),
          DateTime(2000, 2, 29, 12), DateTime(), DateTime::maxValue().specifyKind(DateTimeKind::Utc)}) {
        // RoundtripKind is needed for the kind check: with AdjustToLocal a text ending in "Z"
        // would come back as local.
        auto back = DateTime::parse(t.toIsoString(), DateParseStyle::RoundtripKind);
        ASSERT_TRUE(back) << t.toIsoString();
        EXPECT_EQ(back->ticks(), t.ticks()) << t.toIsoString();
        EXPECT_EQ(back->kind(), t.kind()) << t.toIsoString();
    }
    // The default text reads back to the second.
    const DateTime d(2021, 7, 3, 21, 5, 7);
    EXPECT_EQ(DateTime::parse(d.toString()), d);
}

TEST_F(DateTimeTest, ParseExactPattern) {
    auto a = DateTime::parseExact("2024-05-01T10:20", "yyyy-MM-ddTHH:mm");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->toIsoString(), "2024-05-01T10:20:00.0000000");
    // The pattern has no zone field, so nothing says whether the time is UTC or local, and the
    // kind stays unspecified.
    EXPECT_EQ(a->kind(), DateTimeKind::Unspecified);
    auto b = DateTime::parseExact("03/07/2021 09:05:07", "dd/MM/yyyy HH:mm:ss");
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, DateTime(2021, 7, 3, 9, 5, 7));
    // K reads the zone mark, and RoundtripKind keeps its "Z" as UTC, so the result is not moved to
    // Paris time.
    auto c = DateTime::parseExact("2021-07-03T09:05:07.250Z", "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffK",
                                  DateParseStyle::RoundtripKind);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->toIsoString(), "2021-07-03T09:05:07.2500000Z");
    auto d = DateTime::parseExact("7/3/2021 9:05:07 PM", "M/d/yyyy h:mm:ss tt");
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, DateTime(2021, 7, 3, 21, 5, 7));

    // The refusals differ: a blank where the pattern has T, a one-digit month where MM wants two,
    // text left over after the pattern ends, and a well-formed date that does not exist.
    EXPECT_FALSE(DateTime::parseExact("2024-05-01 10:20", "yyyy-MM-ddTHH:mm"));
    EXPECT_FALSE(DateTime::parseExact("2024-5-01T10:20", "yyyy-MM-ddTHH:mm"));
    EXPECT_FALSE(DateTime::parseExact("2024-05-01T10:20:00", "yyyy-MM-ddTHH:mm"));
    EXPECT_FALSE(DateTime::parseExact("2024-02-30T10:20", "yyyy-MM-ddTHH:mm"));
}

TEST_F(DateTimeTest, ParseExactLongYearFieldsReadLeadingZerosAndRefuseHugeYears) {
    const std::string y12(12, 'y');
    struct Case {
        std::string text, pattern;
        int year; // 0: refused
    };
    // Length alone must not decide: forty zeros and a 1 is the year 1, while 10000 is past the
    // last year, 9999. The fourth case has as many digits as its pattern wants, but a value far
    // beyond INT_MAX.
    const Case cases[] = {
        {"000000002024", y12, 2024},
        {"000000010000", y12, 0},
        // Found by fuzzing: a number beyond int overflowed while it was read.
        {"100000000000", y12, 0},
        {"999999999999999999999999999999", std::string(30, 'y'), 0},
        {std::string(40, '0') + "1", std::string(41, 'y'), 1},
    };
    for (const Case& c : cases) {
        auto d = DateTime::parseExact(c.text, c.pattern);
        // Year 0 can stand for a refusal because no valid DateTime has it; the smallest year is 1.
        EXPECT_EQ(d ? d->year() : 0, c.year) << c.text;
    }
}

TEST_F(DateTimeTest, ParseExactNulLiteralsMatchOnlyANulOfTheText) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view text, pattern;
        bool parses;
    };
    // The sv suffix keeps the NULs: "2024\0"sv has five characters, while a view made from a plain
    // C string would stop at four and the cases would lose their point.
    const Case cases[] = {
        {"2024\0"sv, "yyyy\0"sv, true},
        {"2024"sv, "yyyy\0"sv, false}, // the text ends where the pattern wants its NUL
        {"2024"sv, "yyyy\0\0\0"sv, false},
        // Found by fuzzing: a NUL literal at the end of the text stepped past it, and the meridiem
        // after it read beyond the text.
        {"\0\0"sv, "\0\0\0tttt"sv, false},
    };
    // On failure the sizes are printed, because NUL characters would not show in the message.
    for (const Case& c : cases)
        EXPECT_EQ(DateTime::parseExact(c.text, c.pattern).has_value(), c.parses)
            << "pattern of " << c.pattern.size() << " bytes, text of " << c.text.size();
}

TEST_F(DateTimeTest, TextsIgnoreADecimalCommaLocale) {
    vtest::DecimalCommaLocale fr;
    if (!fr.available())
        GTEST_SKIP() << "fr_FR.UTF-8 is not installed (scripts/install-deps.sh generates it)";
    // Confirms that the locale is in force: the C library must write one and a half as "1,5".
    // Without this the test could pass while the point was still in use.
    ASSERT_EQ(vtest::DecimalCommaLocale::cLibraryText(), "1,5");
    const DateTime d = utc(2021, 7, 3, 9, 5, 7, 250);
    EXPECT_EQ(d.toIsoString(), "2021-07-03T09:05:07.2500000Z");
    EXPECT_EQ(d.toString(), "7/3/2021 9:05:07 AM");
    // Day and month names stay English under the French locale, just as the fraction keeps its
    // point.
    EXPECT_EQ(d.format("dddd dd MMMM"), "Saturday 03 July");
    auto p = DateTime::parse("2021-07-03T09:05:07.25Z", DateParseStyle::RoundtripKind);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, d);
}

} // namespace
