/*
 * Drives the unit converter and the timestamp helpers through their public statics and compares
 * exact values. The converter holds its choice in two static fields and in the preference store,
 * so both must be put back before another first start can be played. Its first read takes a stored
 * choice if there is one and otherwise the region of the installed localisation manager, which is
 * why tests set the region or the environment before asking for the system. The timestamp test
 * needs none of this and fixes just the time zone.
 */
#include "app/VL_DateUtils.h"
#include "app/VL_UnitSystemConvertion.h"

#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"
#include "platform/text/NumberText.h"
#include "tests/support/LocaleGuards.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using U = VL_UnitSystemConvertion;

// A fresh first start: nothing read yet, an empty preference store in a temporary data folder, and
// a localisation manager on a chosen device locale.
struct UnitsTest : ::testing::Test {
    vtest::TempDataFolder folder;
    plat::LocalizationManager localization;
    void SetUp() override {
        plat::Preferences::resetForTests();
        // With this flag down, the next question to the converter goes through its first-start
        // path again. The statics outlive a test, so without these lines the result would depend
        // on which test ran before.
        U::initDone = false;
        U::preferedUnitSystem = SystemOfMeasure::NotSet;
        // A region outside the US is the default, so a test that expects imperial units has to ask
        // for them.
        setRegion("fr_FR.UTF-8");
        plat::LocalizationManager::setInstance(&localization);
    }
    void TearDown() override {
        // The manager is a member of this fixture and dies with it; the global pointer has to be
        // cleared first.
        plat::LocalizationManager::setInstance(nullptr);
        U::initDone = false;
        plat::Preferences::resetForTests();
    }
    void setRegion(const char* locale) { localization.setDeviceLocale(locale); }
    // Imperial is stored as 0, so a missing key must come back as nullopt and not as a number that
    // could be mistaken for a choice.
    static std::optional<int> stored() {
        if (!plat::Preferences::hasKey("preferedUnitSystem")) return std::nullopt;
        return plat::Preferences::getInt("preferedUnitSystem");
    }
};

TEST_F(UnitsTest, UnitTable) {
    struct Row {
        UnitOfMeasure unit;
        float rate;
        const char* metric;
        const char* imperial;
    };
    const Row table[] = {
        {UnitOfMeasure::none, 1.f, "", ""},
        {UnitOfMeasure::speed, 0.6213712f, "km/h", "mph"},
        {UnitOfMeasure::altitude, 3.28084f, "m", "ft"},
        {UnitOfMeasure::verticalSpeed, 3.28084f, "m/h", "ft/h"},
        {UnitOfMeasure::distance, 0.6213712f, "km", "mi"},
    };
    // Fatal on a mismatch, because the loop below indexes the list up to 4.
    ASSERT_EQ(U::units.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        // Pins the order of the list; the lookup by unit is checked separately below.
        EXPECT_EQ(U::units[i].MetricUnit, table[i].unit);
        const ImperialSystemConvertion& row = U::getUnitObject(table[i].unit);
        EXPECT_EQ(row.MetricUnit, table[i].unit);
        // Exact float equality holds because both sides are the same single-precision literal,
        // with no arithmetic in between.
        EXPECT_EQ(row.convertionRate, table[i].rate);
        EXPECT_EQ(row.metricTxt, table[i].metric);
        EXPECT_EQ(row.imperialTxt, table[i].imperial);
    }
}

TEST_F(UnitsTest, FirstStartInTheUsStoresImperial) {
    setRegion("en_US.UTF-8");
    EXPECT_EQ(U::getCurrentSystemOfMeasure(), SystemOfMeasure::Imperial);
    EXPECT_EQ(stored(), 0);
}

TEST_F(UnitsTest, FirstStartElsewhereStaysNotSetAndActsMetric) {
    EXPECT_EQ(U::getCurrentSystemOfMeasure(), SystemOfMeasure::NotSet);
    EXPECT_EQ(U::Convert(1000, UnitOfMeasure::altitude), 1000.f);
    EXPECT_EQ(U::getUnitString(UnitOfMeasure::altitude), "m");
    EXPECT_EQ(U::getUnitString(UnitOfMeasure::speed), "km/h");
    // NotSet is not written to the store. A stored value would stop the region from being asked
    // again.
    EXPECT_EQ(stored(), std::nullopt);
    // The region is asked again at the next start, until the user chooses.
    U::initDone = false;
    setRegion("en_US.UTF-8");
    EXPECT_EQ(U::getCurrentSystemOfMeasure(), SystemOfMeasure::Imperial);
}

TEST_F(UnitsTest, ImperialConvertsInSinglePrecision) {
    U::setSystemOfMeasure(SystemOfMeasure::Imperial);
    // Near 3280 neighbouring floats lie 1/4096 apart. The product lands on 3280.83984375, one step
    // below the float nearest to 3280.84, so doing the sum in double and rounding afterwards could
    // change the result.
    const float ft = U::Convert(1000, UnitOfMeasure::altitude);
    EXPECT_EQ(ft, 1000.f * 3.28084f);
    EXPECT_EQ(ft, 3280.83984375f); // not the decimal 3280.84
    EXPECT_NE(ft, 3280.84f);
    EXPECT_EQ(plat::floatText(ft), "3280.84");
    EXPECT_EQ(U::getUnitString(UnitOfMeasure::altitude), "ft");
    EXPECT_EQ(U::Convert(100, UnitOfMeasure::speed), 100.f * 0.6213712f);
    EXPECT_EQ(plat::floatText(U::Convert(100, UnitOfMeasure::speed)), "62.13712");
    EXPECT_EQ(U::getUnitString(UnitOfMeasure::speed), "mph");
    EXPECT_EQ(U::Convert(12.5f, UnitOfMeasure::none), 12.5f);
    EXPECT_EQ(U::getUnitString(UnitOfMeasure::none), "");
    EXPECT_EQ(U::getUnitString(UnitOfMeasure::distance), "mi");
    EXPECT_EQ(U::getUnitString(UnitOfMeasure::verticalSpeed), "ft/h");
    EXPECT_EQ(stored(), 0);
}

TEST_F(UnitsTest, StoredChoiceIsReadOnTheNextStart) {
    U::setSystemOfMeasure(SystemOfMeasure::Metric);
    EXPECT_EQ(stored(), 1);
    // A new run: the value comes back from the preference file.
    ASSERT_THAT(plat::Preferences::save(), vtest::IsOk());
    // Drops the values held in memory while the file stays in the temporary folder. The static
    // field is cleared as well, so Metric can come back from the file alone.
    plat::Preferences::resetForTests();
    U::initDone = false;
    U::preferedUnitSystem = SystemOfMeasure::NotSet;
    setRegion("en_US.UTF-8"); // an explicit choice wins over the region
    EXPECT_EQ(U::getCurrentSystemOfMeasure(), SystemOfMeasure::Metric);
    EXPECT_EQ(U::Convert(1000, UnitOfMeasure::altitude), 1000.f);
}

// The region is the localisation manager's, which reads the device locale from the environment:
// only "US" chooses imperial units, and a locale without a region chooses nothing.
TEST(UnitRegion, ComesFromTheLocalisationManager) {
    // An empty optional marks a variable that was not set, which differs from one set to an empty
    // string and is restored differently at the end.
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* o = std::getenv(v);
        saved[v] = o ? std::optional<std::string>(o) : std::nullopt;
        ::unsetenv(v);
    }
    struct Case {
        const char* var;
        const char* locale;
        SystemOfMeasure system;
    };
    // The rows share one environment and their order matters: LANG keeps en_US from the first row
    // on, so the later NotSet rows also show that LC_ALL hides it.
    const Case table[] = {
        {"LANG", "en_US.UTF-8", SystemOfMeasure::Imperial},
        {"LC_ALL", "fr_FR.UTF-8", SystemOfMeasure::NotSet}, // LC_ALL wins over LANG
        {"LC_ALL", "C", SystemOfMeasure::NotSet},
        {"LC_ALL", "en_us", SystemOfMeasure::Imperial},
        {"LC_ALL", "de_AT@euro", SystemOfMeasure::NotSet},
        {"LC_ALL", "en_GB.UTF-8", SystemOfMeasure::NotSet},
    };
    vtest::TempDataFolder folder;
    for (const Case& c : table) {
        ::setenv(c.var, c.locale, 1);
        // Built after the variable is set, so what it reads from the environment belongs to this
        // row.
        plat::LocalizationManager fresh; // a new start on this device
        plat::LocalizationManager::setInstance(&fresh);
        // An imperial row leaves a stored 0 behind, which would win over the region of the next
        // row.
        plat::Preferences::resetForTests();
        U::initDone = false;
        U::preferedUnitSystem = SystemOfMeasure::NotSet;
        EXPECT_EQ(U::getCurrentSystemOfMeasure(), c.system) << c.locale;
        EXPECT_EQ(plat::Preferences::hasKey("preferedUnitSystem"), c.system == SystemOfMeasure::Imperial)
            << c.locale;
    }
    // The last manager died with its loop pass, so the pointer to it must go.
    plat::LocalizationManager::setInstance(nullptr);
    U::initDone = false;
    plat::Preferences::resetForTests();
    for (auto& [k, v] : saved) {
        if (v)
            ::setenv(k.c_str(), v->c_str(), 1);
        else
            ::unsetenv(k.c_str());
    }
}

TEST(VL_DateUtils, UnixTimestamps) {
    // A POSIX rule for UTC+1 with summer time at UTC+2 from the last Sunday of March to the last
    // Sunday of October. The July timestamp below therefore moves from 09:05:07 to 11:05:07 local
    // time.
    vtest::ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(VL_DateUtils::dtDateTime.toIsoString(), "1970-01-01T00:00:00.0000000Z");
    const plat::DateTime zero = VL_DateUtils::UnixTimeStampToDateTime(0);
    EXPECT_EQ(zero.kind(), plat::DateTimeKind::Utc);
    EXPECT_EQ(zero.toIsoString(), "1970-01-01T00:00:00.0000000Z");
    // The fractions .5 and .25 are exact in binary, so all seven decimals can be compared.
    EXPECT_EQ(VL_DateUtils::UnixTimeStampToDateTime(86400.5).toIsoString(), "1970-01-02T00:00:00.5000000Z");
    EXPECT_EQ(VL_DateUtils::UnixTimeStampToDateTime(1625303107.25).toIsoString(),
              "2021-07-03T09:05:07.2500000Z");
    // Negative seconds count back from 1970 and are valid input.
    EXPECT_EQ(VL_DateUtils::UnixTimeStampToDateTime(-86400).toIsoString(), "1969-12-31T00:00:00.0000000Z");
    const plat::DateTime local = VL_DateUtils::UnixTimeStampToDateTimeLocalTime(1625303107.25);
    EXPECT_EQ(local.kind(), plat::DateTimeKind::Local);
    EXPECT_EQ(local.toIsoString(), "2021-07-03T11:05:07.2500000+02:00");
}

} // namespace
