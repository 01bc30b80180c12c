// The forecast data of the weather layer: request URL, parsing into hours and levels, the chosen
// hour, instability, the grid over the view and the point cache, against the loopback weather host.
#include "engine/geo/VL_Location.h"
#include "engine/ui/KaltoMessageBox.h"
#include "layers/weather/OpenMeteoParser.h"
#include "layers/weather/VL_Meteo3D.h"
#include "platform/core/World.h"
#include "tests/support/LocaleGuards.h"
#include "tests/support/layers/LayerServers.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::DateTime;
using plat::DateTimeKind;
using vtest::OpenMeteoAnswer;

namespace {

// A POSIX time zone rule, where the sign is reversed: CET-1 is one hour ahead of UTC. Summer time
// runs from the last Sunday in March to the last Sunday in October, when clocks go back at 03:00.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

std::int64_t utc(int y, int mo, int d, int h) {
    return DateTime(y, mo, d, h, 0, 0, 0, DateTimeKind::Utc).ticks();
}

// A failed parse is reported with its message and yields empty data. The message is evaluated only
// when the expectation fails, so error() is not read from a good result.
TimedMeteoData parsed(const OpenMeteoAnswer& a) {
    auto r = OpenMeteoParser::parse(a.json());
    EXPECT_TRUE(r) << r.error().message;
    return r ? *r : TimedMeteoData{};
}

DateTime local(int y, int mo, int d, int h) {
    return DateTime(y, mo, d, h, 0, 0, 0, DateTimeKind::Local);
}

} // namespace

TEST(WeatherRequestTest, TheUrlNamesAllSeriesWithSevenDigitCoordinates) {
    const std::string url = VL_Meteo3D::requestUrl("http://wx.example", "meteofrance", 45.123456789f, -6.5f);
    std::string expected = "http://wx.example/v1/meteofrance?latitude=45.12346&longitude=-6.5&hourly="
                           "weathercode,precipitation,temperature_2m,dewpoint_2m";
    // The order matters as the strings are compared whole: the levels run inside the variables, so
    // one variable lists its 18 levels before the next begins.
    for (const char* var :
         {"cloudcover", "geopotential_height", "windspeed", "winddirection", "dewpoint", "temperature"})
        for (int level :
             {1000, 950, 925, 900, 850, 800, 750, 700, 650, 600, 550, 500, 450, 400, 350, 300, 275, 250})
            expected += std::string(",") + var + "_" + std::to_string(level) + "hPa";
    expected += ",snowfall";
    EXPECT_EQ(url, expected);
    const std::string& list = VL_Meteo3D::hourlyVariableList();
    // Commas plus one gives the number of series: 4 at ground level, 6 * 18 = 108 on pressure
    // levels and snowfall make 113.
    EXPECT_EQ(std::count(list.begin(), list.end(), ',') + 1, 113);
    // With no time zone asked for, the answer's times are UTC, which is what the parser tests
    // below feed in.
    EXPECT_EQ(url.find("timezone"), std::string::npos);
    EXPECT_EQ(url.find("forecast_days"), std::string::npos);
}

TEST(OpenMeteoParserTest, UtcHoursBecomeLocalKeys) {
    vtest::ScopedTimeZone tz(kCentralEurope);
    OpenMeteoAnswer a;
    // 22:00 UTC is midnight in summer time, so the two hours become 00:00 and 01:00 on 2 May and
    // the date changes with them.
    a.startUtc = "2024-05-01T22:00";
    a.hours = 2;
    TimedMeteoData d = parsed(a);
    ASSERT_EQ(d.data.size(), 2u);
    ASSERT_NE(d.at(local(2024, 5, 2, 0)), nullptr);
    ASSERT_NE(d.at(local(2024, 5, 2, 1)), nullptr);
    EXPECT_EQ(d.at(local(2024, 5, 2, 1))->temperature_2m, 11.f);
    EXPECT_EQ(d.at(local(2024, 5, 2, 0))->elevation, 1234.f);
    EXPECT_EQ(d.at(local(2024, 5, 2, 0))->altitudes.size(), 18u);
}

TEST(OpenMeteoParserTest, HoursAcrossTheAutumnChangeKeepTheirOwnValues) {
    vtest::ScopedTimeZone tz(kCentralEurope);
    OpenMeteoAnswer a;
    a.startUtc = "2024-10-26T22:00"; // 00:00 CEST; 01:00 UTC on the 27th is 02:00 CET again
    // The UTC hours 22 to 03 become 00, 01, 02, 02, 03 and 04 local, with temperatures 10 to 15.
    // The second 02:00 overwrites the first, so 12 disappears and five keys remain.
    a.hours = 6;
    TimedMeteoData d = parsed(a);
    ASSERT_EQ(d.data.size(), 5u) << "two UTC hours share 02:00 local";
    // temperature_2m is 10 + the hour's position in the answer.
    EXPECT_EQ(d.at(local(2024, 10, 27, 0))->temperature_2m, 10.f);
    EXPECT_EQ(d.at(local(2024, 10, 27, 1))->temperature_2m, 11.f);
    EXPECT_EQ(d.at(local(2024, 10, 27, 2))->temperature_2m, 13.f) << "the later hour replaces the earlier";
    EXPECT_EQ(d.at(local(2024, 10, 27, 3))->temperature_2m, 14.f) << "not the previous hour's values";
    EXPECT_EQ(d.at(local(2024, 10, 27, 4))->temperature_2m, 15.f);
    EXPECT_EQ(d.at(local(2024, 10, 27, 4))->cloudCover[0], 0.05f);
}

TEST(OpenMeteoParserTest, ANullLevelLeavesAllSixListsAligned) {
    vtest::ScopedTimeZone tz("UTC0");
    OpenMeteoAnswer a;
    a.hours = 3;
    // A single null in one of the six series; the other five still have a value for that level and
    // hour.
    a.isNull = [](const std::string& name, int hour) { return name == "cloudcover_500hPa" && hour == 1; };
    TimedMeteoData d = parsed(a);
    const MeteoData& full = *d.at(local(2024, 5, 1, 0));
    const MeteoData& gap = *d.at(local(2024, 5, 1, 1));
    for (const auto* list : {&gap.cloudCover, &gap.altitudes, &gap.windSpeed, &gap.windDirection,
                             &gap.dewPoint, &gap.temperature})
        EXPECT_EQ(list->size(), 17u);
    EXPECT_EQ(full.cloudCover.size(), 18u);
    // The 550 hPa level (index 10) is followed by the 450 hPa level (index 12) in every list.
    EXPECT_EQ(gap.altitudes[11], 100.f + 450.f * 12);
    // Position 11 now holds what was index 12: 15 - 4 * 12 = -33. If only the cloud list had
    // dropped its entry, this would still read the 500 hPa value of -29.
    EXPECT_EQ(gap.temperature[11], 15.f - 4.f * 12);
    // One entry fewer than there are levels: 17 levels give 16, and the full 18 give 17.
    EXPECT_EQ(gap.colorVariation.size(), 16u);
    EXPECT_EQ(full.colorVariation.size(), 17u);
    // Entry 0 is the top level's cover over 18 levels.
    EXPECT_FLOAT_EQ(full.colorVariation[0], full.cloudCover[17] / 18.f);
    // The entries add up from the top level downwards, so entry 1 contains entry 0 plus the next
    // lower level's cover.
    EXPECT_FLOAT_EQ(full.colorVariation[1], (full.cloudCover[17] + full.cloudCover[16]) / 18.f);
}

TEST(OpenMeteoParserTest, MalformedAnswersAreErrors) {
    // The rows go from text that is not JSON, through a wrong root and missing objects, to times
    // with a bad separator, type or month.
    const char* cases[] = {
        "",
        "not json",
        "[1,2]",
        R"({"elevation":1})",
        R"({"hourly":{"temperature_2m":[1]}})",
        R"({"hourly":{"time":["2024-05-01 00:00"]}})",
        R"({"hourly":{"time":[5]}})",
        R"({"hourly":{"time":["2024-13-01T00:00"]}})",
    };
    for (const char* body : cases)
        EXPECT_FALSE(OpenMeteoParser::parse(body, "u")) << body;
    // Wrong-typed and short series are skipped, not fatal.
    auto ok = OpenMeteoParser::parse(
        R"({"elevation":"x","hourly":{"time":["2024-05-01T00:00","2024-05-01T01:00"],"temperature_2m":["a"],
            "geopotential_height_1000hPa":[100],"weathercode":[1e300,2]}})");
    ASSERT_TRUE(ok);
    // The time list alone decides the number of hours; a series that is too short or has the wrong
    // type does not remove one.
    EXPECT_EQ(ok->data.size(), 2u);
}

TEST(WeatherInstabilityTest, LiftedAirAgainstTheNextLevel) {
    MeteoData d;
    d.temperature_2m = 20;
    d.altitudes = {1000, 2000};
    d.temperature = {15, 8};
    // Air at 20 degrees cools by 9.8 degrees per 1000 m, reaching 10.2 at the 2000 m level. That
    // is 2.2 warmer than the 8 degrees there, and a quarter of it is 0.55.
    EXPECT_NEAR(VL_Meteo3D::getInstability(&d, 0, 1000), 0.55f, 1e-5f);
    EXPECT_EQ(VL_Meteo3D::getInstability(&d, 1, 1000), 0.f) << "no level above";
    EXPECT_EQ(VL_Meteo3D::getInstability(nullptr, 0, 1000), 0.f);
    d.temperature = {15};
    EXPECT_EQ(VL_Meteo3D::getInstability(&d, 0, 1000), 0.f) << "a short list is not read past its end";
    d.temperature = {15, -20};
    // The difference is now 10.2 + 20 = 30.2 and a quarter of it 7.55, so the result is held at 1.
    EXPECT_EQ(VL_Meteo3D::getInstability(&d, 0, 1000), 1.f);
}

TEST(WeatherInstabilityTest, AThermalStartsInTheLastLevelBelowIt) {
    MeteoData d;
    d.altitudes = {120, 560, 990, 1400};
    d.temperature = {14, 11, 6, 3};
    d.temperature_2m = 16;
    // 560 is the last altitude below 900; 990 already lies above it.
    EXPECT_EQ(VL_Meteo3D::thermalLevelIndex(d, 900), 1) << "the 950 hPa level";
    EXPECT_EQ(VL_Meteo3D::thermalLevelIndex(d, 50), 0) << "none below: the lowest";
    // This is the top index, for which getInstability() returns 0 because there is no level to
    // lift to.
    EXPECT_EQ(VL_Meteo3D::thermalLevelIndex(d, 5000), 3);
    // The index then lifts the air to the 900 hPa level above it: 16 - 0.882 - 6 = 9.118.
    EXPECT_EQ(VL_Meteo3D::getInstability(&d, 1, 900), 1.f);
    d.temperature[2] = 14;
    // A warmer upper level leaves 1.118 degrees, so the result of about 0.28 stays under the upper
    // limit and the 90 m lift really shows in it.
    EXPECT_NEAR(VL_Meteo3D::getInstability(&d, 1, 900), (16.f - 9.8f * 0.09f - 14.f) * 0.25f, 1e-5f);
}

TEST(WeatherTimeTest, TheChosenHourStaysWithinTheModel) {
    vtest::SceneHarness h;
    auto* m = VL_Meteo3D::Instance();
    m->time = 70;
    // A day on from 70 would be 94, which is cut to 72, the last hour of the first model.
    m->displayNextDay();
    EXPECT_EQ(m->time, 72);
    m->time = 10;
    m->displayPreviousDay();
    EXPECT_EQ(m->time, 0);
    m->displayPreviousHour();
    EXPECT_EQ(m->time, 0);
    m->switchModel();
    EXPECT_EQ(m->currentModel, "dwd-icon");
    EXPECT_EQ(m->modelDisplayName, "ICON");
    m->time = 110;
    m->displayNextDay();
    // The second model reaches further: 134 is cut to 120 instead of 72.
    EXPECT_EQ(m->time, 120);
    m->switchModel();
    EXPECT_EQ(m->time, 120) << "kept until the next change";
    // The limit is applied when the hour changes, not on a model switch, so time can exceed the
    // current model's range until then.
    m->displayNextHour();
    EXPECT_EQ(m->time, 72);
}

TEST(WeatherTimeTest, TheTimeTextNamesTheDay) {
    vtest::ScopedTimeZone tz("UTC0");
    vtest::SceneHarness h;
    h.clock().setUtcTicks(utc(2024, 5, 1, 9));
    auto* m = VL_Meteo3D::Instance();
    // Hours count from midnight of the current day, not from the clock's 09:00: 38 is one day and
    // 14 hours, so 2 May at 14:00.
    m->time = 38;
    EXPECT_EQ(m->getTimeString(true), "Thursday 02-05-2024 - 14:00");
    EXPECT_EQ(m->getTimeString(false), "02-05-2024 - 14:00");
}

TEST(WeatherGridTest, AViewOf3000By2500MetresGivesNinePointsOnce) {
    vtest::SceneHarness h;
    auto* m = VL_Meteo3D::Instance();
    const float dLat = 3000.f / 111194.9f;
    // A degree of longitude shrinks with the cosine of the latitude, so at 46 degrees the same
    // distance in metres spans more degrees than it does northwards.
    const float dLng = 2500.f / (111194.9f * std::cos(46.f * plat::kDeg2Rad));
    // The bounds are ordered west, south, east, north.
    const plat::Vector4 view(7.f, 46.f - dLat, 7.f + dLng, 46.f);
    m->layGrid(view);
    // With cells of about 1200 m, offsets of 0, 1200 and 2400 m fit into both 3000 and 2500 m,
    // which makes 3 x 3 points.
    EXPECT_EQ(m->requestCoords.size(), 9u);
    EXPECT_NEAR(m->cellHeightInMeters, 1200.f, 15.f);
    EXPECT_NEAR(m->cellWidthInMeters, 1200.f, 15.f);
    EXPECT_LT(m->cellWidth, 0.f);
    // The first point is the north-west corner of the view.
    EXPECT_EQ(m->requestCoords.front()->lat, 46.f);
    EXPECT_EQ(m->requestCoords.front()->lng, 7.f);
    m->layGrid(view);
    EXPECT_EQ(m->requestCoords.size(), 9u) << "points already listed are not added again";
    m->layGrid(plat::Vector4(0, 0, 0, 0));
    EXPECT_EQ(m->requestCoords.size(), 9u) << "a view off the terrain adds nothing";
}

struct WeatherLoopbackTest : ::testing::Test, vtest::LayerFixture {
    VL_Meteo3D* m = nullptr;
    float zoom = 5000;
    void SetUp() override {
        routeAll();
        m = VL_Meteo3D::Instance();
        // Captures this, so a test changes the camera distance by assigning zoom, even after
        // SetUp() has finished.
        m->cameraZoom = [this] { return zoom; };
        const float dLat = 3000.f / 111194.9f;
        const float dLng = 2500.f / (111194.9f * std::cos(46.f * plat::kDeg2Rad));
        // Captures by value because dLat and dLng end with SetUp(), while the function is called
        // later.
        m->viewBounds = [=] { return plat::Vector4(7.f, 46.f - dLat, 7.f + dLng, 46.f); };
    }
};

TEST_F(WeatherLoopbackTest, RefreshLoadsEveryPointAndTooFarAZoomAsksToZoomIn) {
    zoom = 12000;
    m->RefreshBoundsAndData(false);
    settle();
    // Too far out, the refresh stops before it sends a request and shows one message box instead.
    EXPECT_EQ(server.requestCount(), 0u);
    auto boxes = plat::findObjectsOfType<KaltoMessageBox>();
    EXPECT_EQ(boxes.size(), 1u);

    zoom = 5000;
    m->RefreshBoundsAndData(false);
    const std::size_t points = 9;
    ASSERT_TRUE(pump([&] { return m->forecastData.size() == points; }))
        << m->forecastData.size() << " " << m->requestCoords.size() << " " << server.requestCount();
    EXPECT_EQ(requestsTo("/v1/meteofrance"), points);
    EXPECT_EQ(server.requests().front().param("hourly"), VL_Meteo3D::hourlyVariableList());

    zoom = 12000;
    // The zoom is too far for a plain refresh again, yet the points already listed are loaded for
    // the other model.
    m->switchModelAndRefresh();
    // forecastData already held nine entries from the first model, so its size alone could end the
    // wait too early; the request count shows that the new model was asked.
    ASSERT_TRUE(
        pump([&] { return requestsTo("/v1/dwd-icon") == points && m->forecastData.size() == points; }));
    EXPECT_EQ(m->requestCoords.size(), points);
    EXPECT_TRUE(m->cache.empty()) << "area points do not go through the cache";
}

TEST_F(WeatherLoopbackTest, ACachedPointSendsNoRequestAndTwiceInFlightLeavesOneEntry) {
    vtest::LogCapture logs;
    auto point = std::make_shared<VL_Location>(45.9f, 6.9f, 900.f);
    int answers = 0;
    m->requestDataForOneLocation(
        point, [&](const VL_Meteo3D::Forecast& f) { answers += f ? 1 : 0; }, true);
    // Sent before the first answer can arrive, so the cache is still empty and this request goes
    // out as well.
    m->requestDataForOneLocation(
        point, [&](const VL_Meteo3D::Forecast& f) { answers += f ? 1 : 0; }, true);
    ASSERT_TRUE(pump([&] { return answers == 2; }));
    EXPECT_EQ(m->cache.size(), 1u);
    EXPECT_EQ(server.requestCount(), 2u);
    m->requestDataForOneLocation(
        point, [&](const VL_Meteo3D::Forecast& f) { answers += f ? 1 : 0; }, true);
    // Nothing is pumped between the call and this check, so the callback has to run inside the
    // call itself.
    EXPECT_EQ(answers, 3) << "answered at once from the cache";
    EXPECT_TRUE(logs.contains("usecahe"));
    // Gives a request sent by mistake time to reach the server before the count is read again.
    settle(2);
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(WeatherLoopbackTest, AFailedOrUnreadableAnswerCallsNothingAndLogs) {
    vtest::LogCapture logs;
    server.route("GET", "/v1/*", vtest::HttpReply{503, "down", "text/plain", {}});
    bool called = false;
    m->requestDataForOneLocation(
        std::make_shared<VL_Location>(1.f, 2.f, 0.f), [&](auto&) { called = true; }, true);
    // No callback comes on failure, so the log line is the sign that the request has finished.
    ASSERT_TRUE(pump([&] { return logs.contains("503 "); }));
    server.route("GET", "/v1/*", vtest::HttpReply{200, "{\"hourly\":7}", "application/json", {}});
    m->requestDataForOneLocation(
        std::make_shared<VL_Location>(1.f, 2.f, 0.f), [&](auto&) { called = true; }, true);
    ASSERT_TRUE(pump([&] { return logs.contains("Forecast answer has no \"hourly\" object"); }));
    EXPECT_FALSE(called);
    // Failures are not stored, so the second call for the same point reached the server and met
    // the changed route.
    EXPECT_TRUE(m->cache.empty());
}
