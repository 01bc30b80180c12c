// The cross-section diagram of one point: rows above the terrain, cell and column texts, day steps
// and forecasts that do not cover the page.
#include "engine/geo/VL_Location.h"
#include "layers/weather/CrossSectionViewCtrl.h"
#include "layers/weather/VL_Meteo3D.h"
#include "tests/support/LocaleGuards.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

namespace {

// The tests hand made-up hourly forecasts and a location to the cross-section view and read back
// its 24 hour columns, each with one cell per altitude level. The clock and the time zone are
// fixed because the view picks its columns by local day and dayShift. Most forecasts repeat the
// same values every hour, so differences between columns come from missing hours and differences
// between cells from terrain or level.
struct CrossSectionTest : ::testing::Test {
    vtest::ScopedTimeZone tz{"UTC0"};
    vtest::SceneHarness h;
    CrossSectionViewCtrl* view = nullptr;
    plat::DateTime today;

    void SetUp() override {
        h.clock().setUtcTicks(plat::DateTime(2024, 5, 1, 9, 0, 0, 0, plat::DateTimeKind::Utc).ticks());
        view = CrossSectionViewCtrl::Instance();
        // Today is read after the clock is set, since forecast keys and the view's day must agree.
        today = plat::DateTime::today();
    }
    // All level lists have eleven entries and share one index, from 110 m to 5600 m. The first two
    // wind speeds end in .5 for the rounding test.
    static MeteoData noonLevels() {
        MeteoData d;
        d.altitudes = {110, 540, 980, 1450, 1950, 2500, 3100, 3700, 4300, 5000, 5600};
        d.windSpeed = {12.5f, 13.5f, 5, 5, 5, 5, 5, 5, 5, 5, 5};
        d.windDirection.assign(11, 90.f);
        d.cloudCover.assign(11, 0.25f);
        d.temperature.assign(11, 2.f);
        d.temperature_2m = 10;
        return d;
    }
    // A forecast of `hours` hours from today 00:00 (local), each with `d`.
    static std::shared_ptr<TimedMeteoData> forecast(plat::DateTime from, int hours, const MeteoData& d) {
        auto f = std::make_shared<TimedMeteoData>();
        for (int i = 0; i < hours; ++i)
            f->data[from.addHours(i)] = d;
        return f;
    }
};

} // namespace

TEST_F(CrossSectionTest, LevelsUnderTheTerrainShowNoData) {
    MeteoData d = noonLevels();
    // With the ground at 1800 m, the levels 110, 540 and 980 lie below it. Index 3 is also lower,
    // at 1450 m, but its layer reaches up to 1950 m and so contains the ground.
    view->displayData(forecast(today, 48, d), std::make_shared<VL_Location>(46.f, 7.f, 1800.f));
    ASSERT_EQ(view->columns.size(), 24u);
    const auto& cells = view->columns[12].cells;
    ASSERT_EQ(cells.size(), 11u);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(cells[static_cast<std::size_t>(k)].noData) << k;
    EXPECT_FALSE(cells[3].noData) << "the layer that holds the ground is drawn";
    // The arrow turns by the negated wind direction: 90 becomes -90.
    EXPECT_EQ(cells[3].windArrowRotation, -90.f);
    EXPECT_FLOAT_EQ(cells[3].cloudCoverAlpha, 0.25f);
    // Lifted from 1800 m to the next level at 1950 m: 10 - 1.47 = 8.53 against 2 degrees.
    EXPECT_FLOAT_EQ(cells[3].instabilityAlpha, 1.f);
    EXPECT_EQ(cells[10].instabilityAlpha, 0.f) << "no level above";
    EXPECT_EQ(view->altitudeLabels[0], "~ 110m");
    EXPECT_EQ(view->columns[14].hourLabel, "14h");
}

TEST_F(CrossSectionTest, WindRoundsHalvesToEvenAndSnowReadsInMillimetres) {
    MeteoData d = noonLevels();
    d.snowfall = 0.4f;
    d.precipitation = 2.5f;
    view->displayData(forecast(today, 24, d), std::make_shared<VL_Location>(46.f, 7.f, 0.f));
    const auto& col = view->columns[0];
    // Both speeds are exact halves, and each goes to the even neighbour: 12.5 to 12 and 13.5 to
    // 14. Rounding halves up would give 13 for the first.
    EXPECT_EQ(col.cells[0].windLabel, "12");
    EXPECT_EQ(col.cells[1].windLabel, "14");
    EXPECT_EQ(col.precipitationLabel, "snow<br>4mm");
    EXPECT_FLOAT_EQ(col.precipitationAlpha, 0.125f);
    // The total adds up the day's hours before rounding: 24 times 0.4 is 9.6, shown as 10 cm.
    EXPECT_EQ(view->snowfallText, "Total snowfall: 10 cm");
    // Without snowfall the text falls back to precipitation, where 2.5 keeps its decimal and 12.4
    // loses it. Snowfall of 2 reads in centimetres, unlike the 0.4 above.
    d.snowfall = 0;
    EXPECT_EQ(CrossSectionViewCtrl::precipitationText(d), "2.5mm");
    d.precipitation = 12.4f;
    EXPECT_EQ(CrossSectionViewCtrl::precipitationText(d), "12mm");
    d.snowfall = 2.f;
    EXPECT_EQ(CrossSectionViewCtrl::precipitationText(d), "snow<br>2cm");
    view->toggleWindTemp();
    EXPECT_EQ(view->columns[0].cells[0].windLabel, "2");
    EXPECT_FALSE(view->columns[0].cells[0].windArrowShown);
}

TEST_F(CrossSectionTest, DayStepsStopAtTheModelsLastDayAndPastTheEndShowsNoData) {
    view->dayShift = 0;
    // Thirty hours fill today and the first six hours of tomorrow, so after one step column 5 is
    // the last with data and column 6 the first without.
    view->displayData(forecast(today, 30, noonLevels()), std::make_shared<VL_Location>(46.f, 7.f, 0.f));
    view->PreviousDay();
    EXPECT_EQ(view->dayShift, 0);
    view->NextDay();
    EXPECT_EQ(view->dayShift, 1);
    EXPECT_TRUE(view->columns[5].hasData);
    EXPECT_FALSE(view->columns[6].hasData) << "hours after the end of the forecast";
    EXPECT_TRUE(view->columns[6].cells[5].noData);
    EXPECT_EQ(view->columns[6].precipitationAlpha, 0.f);
    EXPECT_FALSE(view->columns[6].precipitationLabelShown);
    EXPECT_EQ(view->columns[6].weatherIcon, nullptr);
    // The shift is set directly to the last day, so a single further step tests the upper limit.
    view->dayShift = 3;
    view->NextDay();
    EXPECT_EQ(view->dayShift, 3) << "AROME offers days 0 to 3";
    EXPECT_EQ(view->getTimeString(), "Saturday 04-05-2024");
}

TEST_F(CrossSectionTest, WithoutTodaysNoonTheNearestHourIsTheReference) {
    vtest::ScopedTimeZone nz("NZST-12NZDT,M9.5.0,M4.1.0/3"); // UTC+13 in summer
    // 20:00 UTC plus 13 hours is 09:00 on 11 January, so the local day is one ahead of the UTC
    // day. Today has to be read again because SetUp took it under another zone and clock.
    h.clock().setUtcTicks(plat::DateTime(2024, 1, 10, 20, 0, 0, 0, plat::DateTimeKind::Utc).ticks());
    today = plat::DateTime::today(); // 11 January local
    // The answer starts at 00:00 UTC, 13:00 local: noon is missing.
    MeteoData d = noonLevels();
    auto f = forecast(today.addHours(13), 48, d);
    view->dayShift = 0;
    view->displayData(f, std::make_shared<VL_Location>(-45.f, 170.f, 1800.f));
    EXPECT_FALSE(view->columns[12].hasData);
    EXPECT_TRUE(view->columns[13].hasData);
    // Cell 2 empty and cell 3 filled is the same split as for 1800 m in the first test, although
    // column 12 has nothing to derive it from.
    EXPECT_TRUE(view->columns[13].cells[2].noData) << "the under-terrain index came from the nearest hour";
    EXPECT_FALSE(view->columns[13].cells[3].noData);
    // The empty forecast follows a filled one, so this also shows that the old cells and labels do
    // not linger.
    view->displayData(std::make_shared<TimedMeteoData>(), std::make_shared<VL_Location>(0.f, 0.f, 0.f));
    EXPECT_TRUE(view->columns[0].cells[0].noData) << "an empty forecast shows no data";
    EXPECT_EQ(view->altitudeLabels[0], "");
}
