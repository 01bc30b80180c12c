/*
 * Checks the conversion between numbers and text in both directions, against fixed tables and
 * seeded random values. The float table and the parse table are walked by two helper functions, so
 * the same expectations run once in the ordinary tests and again under a decimal-comma locale. A
 * parser reports a rejected text as an empty optional, while NaN, infinity and values beyond the
 * type's range count as accepted. The locale tests change process-wide state through a guard
 * object and skip themselves where that locale is not installed.
 */
#include "platform/text/NumberText.h"

#include "tests/support/LocaleGuards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Rows of this type sit on both sides of the switch to exponent form: 9999999 stays plain but 1e7
// becomes 1E+07, and 0.0001 stays plain but 0.00001 becomes 1E-05. Negative zero loses its sign.
struct FloatCase {
    float value;
    const char* text;
};

// The default single-precision text the whole program writes into JSON, URLs and labels.
const FloatCase kFloatTable[] = {
    {45.5f, "45.5"},
    {6.25f, "6.25"},
    {1000.f, "1000"},
    {1e7f, "1E+07"},
    {1.5e-5f, "1.5E-05"},
    {1000.f * 3.28084f, "3280.84"}, // float product 3280.8398..., seven digits
    {0.1f, "0.1"},
    {1234567.f, "1234567"},
    {12345678.f, "1.234568E+07"},
    {9999999.f, "9999999"},
    {0.0001f, "0.0001"},
    {0.000099999997f, "0.0001"}, // the carry moves it out of the exponent form
    {0.00001f, "1E-05"},
    {123.456789f, "123.4568"},
    {-2.5f, "-2.5"},
    {-0.f, "0"},
    {3.4028235e38f, "3.402823E+38"},
    {1.401298e-45f, "1.401298E-45"},
    {kNaN, "NaN"},
    {kInf, "Infinity"},
    {-kInf, "-Infinity"},
};

void checkFloatTable() {
    // The comparison is made on text, so the NaN row works here although NaN equals nothing as a
    // float.
    for (const auto& c : kFloatTable)
        EXPECT_EQ(plat::floatText(c.value), c.text) << "value " << c.text;
}

struct ParseCase {
    const char* text;
    std::optional<double> value; // empty: must be rejected
};

// Blanks around the number, a leading plus, leading zeros and a bare point on one side of the
// digits are accepted. At least one digit is required, and an exponent mark needs digits of its
// own. "inf" is refused although "Infinity" is read by the same parsers.
const ParseCase kParseTable[] = {
    {"45.5", 45.5},
    {" 6.25 ", 6.25},
    {"\t12\r\n", 12},
    {"+1e3", 1000},
    {"-0.5", -0.5},
    {".5", 0.5},
    {"5.", 5},
    {"1.5E-05", 1.5e-5},
    {"1E+07", 1e7},
    {"007", 7},
    {"1,5", std::nullopt},
    {"1 000", std::nullopt},
    {"abc", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {".", std::nullopt},
    {"1.2.3", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"e5", std::nullopt},
    {"0x10", std::nullopt},
    {"inf", std::nullopt},
    {"--1", std::nullopt},
    {"12abc", std::nullopt},
};

void checkParseTable() {
    for (const auto& c : kParseTable) {
        auto d = plat::parseDouble(c.text);
        auto f = plat::parseFloat(c.text);
        // A rejected text has no value to compare, and the continue keeps the dereferences below
        // away from an empty optional.
        if (!c.value) {
            EXPECT_FALSE(d) << "'" << c.text << "'";
            EXPECT_FALSE(f) << "'" << c.text << "'";
            continue;
        }
        // A failing ASSERT returns from this helper only: the rest of the table is dropped, but
        // the calling test carries on with its next line.
        ASSERT_TRUE(d) << "'" << c.text << "'";
        ASSERT_TRUE(f) << "'" << c.text << "'";
        EXPECT_EQ(*d, *c.value) << c.text;
        // The expected double is rounded to float first. 1.5e-5 has no exact binary form, so its
        // float and its double differ and a direct comparison would fail.
        EXPECT_EQ(*f, static_cast<float>(*c.value)) << c.text;
    }
}

TEST(FloatText, WritesGeneralFormatWithSevenDigits) {
    checkFloatTable();
}

TEST(FloatText, ReadsBackWithinSevenDigits) {
    // The fixed seed repeats the same sequence on each run, so a failing value can be reproduced.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> mantissa(1.f, 10.f);
    std::uniform_int_distribution<int> exponent(-40, 38);
    for (int i = 0; i < 5000; ++i) {
        const float v = mantissa(rng) * std::pow(10.f, static_cast<float>(exponent(rng)));
        // The top exponent can overflow, as 5 * 10^38 is above the largest float of about 3.4e38.
        // Infinity or zero would turn the ratio below into NaN.
        if (!std::isfinite(v) || v == 0) continue;
        auto back = plat::parseFloat(plat::floatText(v));
        ASSERT_TRUE(back) << plat::floatText(v);
        // Seven digits are off by at most half a unit in the last one, which is worst just above a
        // power of ten: 5e-7 relative to 1.000000. The limit of 6e-7 leaves a little room for
        // float rounding.
        EXPECT_NEAR(*back / v, 1.f, 6e-7f) << plat::floatText(v);
    }
}

// doubleText writes as many digits as are needed to read the same double back, while doubleText15
// rounds to fifteen: 0.1 + 0.2 gives 0.30000000000000004 in one and 0.3 in the other.
TEST(DoubleText, ShortestRoundTripAndFifteenDigitForm) {
    struct Case {
        double v;
        const char* shortest;
        const char* fifteen;
    };
    const Case table[] = {
        {0.1, "0.1", "0.1"},
        {0.1 + 0.2, "0.30000000000000004", "0.3"},
        {1.0 / 3, "0.3333333333333333", "0.333333333333333"},
        {1e15, "1E+15", "1E+15"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        {1e-5, "1E-05", "1E-05"},
        {0.0001, "0.0001", "0.0001"},
        {-1.5, "-1.5", "-1.5"},
        {20037508.342789244, "20037508.342789244", "20037508.3427892"},
        {std::nan(""), "NaN", "NaN"},
    };
    for (const auto& c : table) {
        EXPECT_EQ(plat::doubleText(c.v), c.shortest);
        EXPECT_EQ(plat::doubleText15(c.v), c.fifteen);
    }
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1e6, 1e6);
    for (int i = 0; i < 5000; ++i) {
        // The power of ten cycles from 1e-20 (i = 0) to 1e19 (i = 39), so both plain and exponent
        // forms come up.
        const double v = u(rng) * std::pow(10.0, static_cast<double>(i % 40 - 20));
        auto back = plat::parseDouble(plat::doubleText(v));
        ASSERT_TRUE(back);
        // Exact equality, not a tolerance as for floats: the shortest form must lose nothing.
        EXPECT_EQ(*back, v) << plat::doubleText(v);
    }
}

TEST(NumberParse, AcceptsTheProgramsOwnTextAndRejectsGarbage) {
    checkParseTable();
}

TEST(NumberParse, NonFiniteAndOutOfRangeValues) {
    // NaN differs even from itself, so it needs isnan where the infinities can use EXPECT_EQ.
    EXPECT_TRUE(std::isnan(*plat::parseFloat("NaN")));
    EXPECT_TRUE(std::isnan(*plat::parseDouble("nan")));
    EXPECT_EQ(*plat::parseFloat("Infinity"), kInf);
    EXPECT_EQ(*plat::parseFloat("-Infinity"), -kInf);
    EXPECT_EQ(*plat::parseDouble("-INFINITY"), -std::numeric_limits<double>::infinity());
    // Beyond the type: infinity above, zero below, sign kept.
    EXPECT_EQ(*plat::parseFloat("1e39"), kInf);
    EXPECT_EQ(*plat::parseFloat("-1e39"), -kInf);
    EXPECT_EQ(*plat::parseFloat("1e-50"), 0.f);
    EXPECT_EQ(*plat::parseDouble("1e400"), std::numeric_limits<double>::infinity());
    // The leading zeros add to the exponent: 1e-12 times 1e-400 is 1e-412, far below the smallest
    // double.
    EXPECT_EQ(*plat::parseDouble("0.000000000001e-400"), 0.0);
    // The exponent itself does not fit a 32-bit int, yet the text is well formed and must give
    // zero, not a rejection.
    EXPECT_EQ(*plat::parseDouble("123456789e-999999999999999999"), 0.0);
}

TEST(IntegerText, WritesAndParses) {
    EXPECT_EQ(plat::intText(0), "0");
    EXPECT_EQ(plat::intText(-42), "-42");
    // The smallest int64 has no positive counterpart, so code that negates first and then writes
    // the digits would overflow here.
    EXPECT_EQ(plat::intText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");

    struct Case {
        const char* text;
        std::optional<std::int64_t> v32; // as int32
        std::optional<std::int64_t> v64;
    };
    const Case table[] = {
        {"12", 12, 12},
        {" +12 ", 12, 12},
        {"-7\r", -7, -7},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", std::nullopt, 2147483648LL},
        {"-2147483648", -2147483648LL, -2147483648LL},
        {"-2147483649", std::nullopt, -2147483649LL},
        {"9223372036854775807", std::nullopt, std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::nullopt, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
    };
    for (const auto& c : table) {
        auto a = plat::parseInt32(c.text);
        auto b = plat::parseInt64(c.text);
        // The int32 result is widened so that it has the same type as the column; an empty result
        // stays empty.
        EXPECT_EQ(a ? std::optional<std::int64_t>(*a) : std::nullopt, c.v32) << "'" << c.text << "'";
        EXPECT_EQ(b, c.v64) << "'" << c.text << "'";
    }
}

TEST(FixedText, RoundsToTheGivenDecimals) {
    EXPECT_EQ(plat::fixedText(4808.7, 0), "4809");
    EXPECT_EQ(plat::fixedText(2.5, 1), "2.5");
    EXPECT_EQ(plat::fixedText(3.14159, 2), "3.14");
    // The value rounds to zero, and the minus sign has to go with it.
    EXPECT_EQ(plat::fixedText(-0.001, 2), "0.00");
    EXPECT_EQ(plat::fixedText(-1.25, 1), "-1.2"); // exact binary tie rounds to even
}

// The device language must not change a single character: run the same tables under a
// decimal-comma locale, in both the C and the C++ global locale.
TEST(NumberTextUnderDecimalComma, SameTextsAndValues) {
    vtest::DecimalCommaLocale fr;
    if (!fr.available())
        GTEST_SKIP() << "fr_FR.UTF-8 is not installed (scripts/install-deps.sh generates it)";
    ASSERT_EQ(vtest::DecimalCommaLocale::cLibraryText(), "1,5"); // the locale really is in force
    // A stream takes the global C++ locale when it is constructed, so this one must be made after
    // the guard to show the comma.
    std::ostringstream os;
    os << 1.5;
    ASSERT_EQ(os.str(), "1,5");

    checkFloatTable();
    checkParseTable();
    EXPECT_EQ(plat::doubleText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(plat::fixedText(3.14159, 2), "3.14");
    EXPECT_FALSE(plat::parseDouble("1,5")); // a decimal comma is still not a number
}

TEST(NumberTextUnderDecimalComma, ProcessLocaleCanBeMadeCultureFree) {
    vtest::DecimalCommaLocale fr;
    if (!fr.available())
        GTEST_SKIP() << "fr_FR.UTF-8 is not installed (scripts/install-deps.sh generates it)";
    plat::useCultureFreeProcessLocale();
    EXPECT_EQ(vtest::DecimalCommaLocale::cLibraryText(), "1.5");
    // A new stream is needed to see the change, since an existing one would keep its old locale.
    std::ostringstream os;
    os << 1.5;
    EXPECT_EQ(os.str(), "1.5");
}

} // namespace
