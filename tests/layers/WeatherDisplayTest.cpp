// What the weather layer draws: the redraw rule, cloud boxes and their particles, wind boxes and
// their filters, and thermals coloured from their point forecast.
#include "engine/geo/VL_Location.h"
#include "layers/weather/VL_Meteo3D.h"
#include "platform/core/SceneObject.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Material.h"
#include "tests/support/LocaleGuards.h"
#include "tests/support/layers/LayerServers.h"

#include <gtest/gtest.h>

namespace {

// Each test puts a forecast into the layer or routes server replies, calls refreshDisplay, and
// then reads back what was placed through liveBoxes or liveIcons of the shared fixture. The clock,
// time zone, zoom and cell size are fixed first, so the chosen hour and the box sizes come out the
// same on every run.
struct WeatherDisplayTest : ::testing::Test, vtest::LayerFixture {
    vtest::ScopedTimeZone tz{"UTC0"};
    VL_Meteo3D* m = nullptr;
    std::shared_ptr<VL_Location> point = std::make_shared<VL_Location>(46.f, 7.f, 0.f);

    void SetUp() override {
        h.clock().setUtcTicks(plat::DateTime(2024, 5, 1, 9, 0, 0, 0, plat::DateTimeKind::Utc).ticks());
        m = VL_Meteo3D::Instance();
        m->cameraZoom = [] { return 5000.f; };
        // These two show up again as the x and y scale of a cloud box; its z scale is the
        // thickness of the layer.
        m->cellWidthInMeters = 1200;
        m->cellHeightInMeters = 1200;
    }
    // Parses still on the pool read the time zone: they end before the zone is put back.
    void TearDown() override {
        settle(2);
        pool.waitIdle();
    }
    // A forecast of `point` holding `d` at the chosen hour.
    void holds(const MeteoData& d) {
        auto f = std::make_shared<TimedMeteoData>();
        // The data is filed under the hour chosen at the moment of the call, so holds must run
        // after any change of hour. The whole forecast list is replaced, so a second call leaves
        // nothing of the first.
        f->data[m->chosenHour()] = d;
        m->forecastData = {{point, f}};
    }
    // A neutral column with parallel lists of equal length: no cloud, and wind of 30 from the west
    // at every level. Shading and ground elevation keep their defaults, so a test that expects
    // cloud boxes must fill in colorVariation itself.
    static MeteoData levels(std::vector<float> altitudes) {
        MeteoData d;
        d.altitudes = altitudes;
        d.cloudCover.assign(altitudes.size(), 0.f);
        d.windSpeed.assign(altitudes.size(), 30.f);
        d.windDirection.assign(altitudes.size(), 270.f);
        d.temperature.assign(altitudes.size(), 0.f);
        return d;
    }
};

} // namespace

TEST_F(WeatherDisplayTest, RedrawsAtMostOncePerSecondAndOnlyOnAChange) {
    h.step(); // the first frame: nothing changed yet within the first second
    EXPECT_EQ(m->redrawCount(), 0);
    h.step(70); // more than a second: time 12 differs from the saved 0
    EXPECT_EQ(m->redrawCount(), 1);
    h.step(120);
    EXPECT_EQ(m->redrawCount(), 1) << "nothing changed";
    m->displayNextHour();
    EXPECT_EQ(m->redrawCount(), 2) << "a change after a quiet second shows at once";
    m->displayNextHour();
    // 30 frames fall short of a second and 30 + 40 = 70 exceed it. The change made above is kept
    // in the meantime, so it shows at the later check without another call.
    h.step(30);
    EXPECT_EQ(m->redrawCount(), 2) << "within a second of the last one";
    h.step(40);
    EXPECT_EQ(m->redrawCount(), 3);
    // No frame passes between the two switches, yet each adds one redraw: 3 + 2 = 5. They bypass
    // the one-second wait.
    m->SwitchMeteoDisplay();
    m->toggleThermalDisplay();
    EXPECT_EQ(m->redrawCount(), 5) << "the switches force it";
    m->toggleThermalDisplay();
    m->SwitchMeteoDisplay();
    EXPECT_EQ(m->meteoDataToDisplay, MeteoDataDisplay::clouds) << "twice returns to clouds";
    m->windFilter.lowerValue = 5;
    // Unlike the switches, a filter change waits its turn, so the count stays at the 7 reached by
    // the last two forced redraws.
    m->filterChanged();
    EXPECT_EQ(m->redrawCount(), 7) << "within a second of the forced one";
    h.step(70);
    EXPECT_EQ(m->redrawCount(), 8);
}

TEST_F(WeatherDisplayTest, AFullCellOf500MetresGets28ParticlesShadedFromAbove) {
    MeteoData d = levels({1000, 1500, 2000, 2600});
    // Of four levels only the first two can be bases, and the second has no cover, which leaves
    // the box from 1000 to 1500 m. The 0.5 and 0.25 sit on the top two levels and must draw
    // nothing.
    d.cloudCover = {1.f, 0.f, 0.5f, 0.25f};
    d.colorVariation = {0.1f, 0.2f, 0.3f};
    holds(d);
    m->refreshDisplay(true);
    auto boxes = placer.liveBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "cover 0 draws no box; the top two levels are never bases";
    EXPECT_EQ(boxes[0]->altitude, 1000.f);
    plat::SceneObject* content = boxes[0]->content;
    EXPECT_EQ(content->transform().localScale(), plat::Vector3(1200, 1200, 500));
    auto* system = content->getComponentInChildren<plat::ParticleSystem>(true);
    ASSERT_NE(system, nullptr);
    // A frame has to pass before the particles are counted.
    h.step();
    EXPECT_EQ(system->particleCount(), 28u);
    const plat::Material* mat = system->renderer()->material();
    // Shading is taken away from white: 0.3 at the base gives a grey of 0.7, darker than the 0.8
    // at the top.
    EXPECT_EQ(mat->getColor("_CloudBaseColor"), (plat::Color{1 - 0.3f, 1 - 0.3f, 1 - 0.3f, 1.f}));
    EXPECT_EQ(mat->getColor("_CloudTopColor"), (plat::Color{1 - 0.2f, 1 - 0.2f, 1 - 0.2f, 1.f}));
    EXPECT_EQ(mat->getFloat("_CloudBaseAltitude"), 1000.f);
    EXPECT_EQ(mat->getFloat("_CloudTopAltitude"), 1500.f);

    d.cloudCover = {0.f, 1.f, 0.5f, 0.25f};
    holds(d);
    m->refreshDisplay(true);
    // The list is fetched again because the refresh has replaced the boxes read before.
    boxes = placer.liveBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "the layer above an empty one still draws";
    EXPECT_EQ(boxes[0]->altitude, 1500.f);
}

TEST_F(WeatherDisplayTest, WindFiltersAndTheBoxCeiling) {
    MeteoData d = levels({4000, 4990, 5000, 5600, 6000});
    // 75 lies above the filter's upper value of 60 on purpose, so the boxes appear only if that
    // value stops bounding at its limit.
    d.windSpeed = {75, 75, 75, 75, 75};
    d.elevation = 1000;
    holds(d);
    m->meteoDataToDisplay = MeteoDataDisplay::wind;
    // The second number is the upper value and the fourth its limit. At 60 of 60 a speed of 75
    // passes; at 50 of 60, further down, it is dropped.
    m->windFilter = {10, 60, 0, 60};
    m->refreshDisplay(true);
    auto boxes = placer.liveBoxes();
    ASSERT_EQ(boxes.size(), 2u) << "at its limit the upper value bounds nothing; 5000 m is not drawn";
    EXPECT_EQ(boxes[0]->altitude, 4000.f);
    EXPECT_EQ(boxes[1]->altitude, 4990.f);
    auto* system = boxes[1]->content->getComponentInChildren<plat::ParticleSystem>(true);
    ASSERT_NE(system, nullptr);
    // From the west (270): downwind is east, +x.
    EXPECT_NEAR(system->settings.velocityOverLifetime.x, 750.f, 1e-2f);
    // A wind from due west has no north-south part; the tolerance leaves room for float rounding.
    EXPECT_NEAR(system->settings.velocityOverLifetime.y, 0.f, 1e-2f);
    EXPECT_EQ(system->settings.startColor, m->getColorForWindSpeed(75));

    m->windFilter = {10, 50, 0, 60};
    m->refreshDisplay(true);
    EXPECT_TRUE(placer.liveBoxes().empty()) << "below its limit the upper value bounds the speed";

    // The ground now lies above the 4000 m level, so of the two levels drawn before only 4990 m is
    // left.
    d.elevation = 4500;
    holds(d);
    m->windFilter = {0, 60, 0, 60};
    m->refreshDisplay(true);
    ASSERT_EQ(placer.liveBoxes().size(), 1u) << "no box under the ground";
}

TEST_F(WeatherDisplayTest, ListsOfDifferentLengthsAreReadWithinTheirOwnLength) {
    MeteoData d = levels({500, 1000, 1500, 2000, 2500, 3000});
    // The first level has full cover and would draw, but one shading value is too few for it. In
    // the wind display the first level has a speed but no direction, which also rules it out.
    d.cloudCover = {1.f, 1.f};
    d.colorVariation = {0.1f};
    d.windSpeed = {20};
    d.windDirection = {};
    holds(d);
    m->refreshDisplay(true);
    EXPECT_TRUE(placer.liveBoxes().empty()) << "a level without its shading is skipped";
    m->meteoDataToDisplay = MeteoDataDisplay::wind;
    m->refreshDisplay(true);
    EXPECT_TRUE(placer.liveBoxes().empty());
}

TEST_F(WeatherDisplayTest, ThermalsAreColouredByTheInstabilityAboveTheirLevel) {
    routeAll();
    m->displayThermal = true;
    m->cameraLatLng = [] { return plat::Vector2(45.9f, 6.9f); };
    m->refreshDisplay(true);
    // Waiting for two icons alone could end too early: they can stand in plain grey until their
    // point forecast has arrived and gives them their colour.
    ASSERT_TRUE(pump([&] {
        auto icons = placer.liveIcons();
        return icons.size() == 2 && !(icons[0]->spec.color == plat::Color{0.5f, 0.5f, 0.5f, 1.f});
    }));
    // The list of thermals has to be asked for first, with the camera position as its query, since
    // the point forecasts depend on the places it names.
    const auto rec = server.requests();
    EXPECT_EQ(rec.front().path, "/thermiks.json");
    EXPECT_EQ(rec.front().query, "lat=45.9&lng=6.9");
    // The fixed forecast: levels at 100, 550, 1000 m ...; a thermal at 900 m is in level 1 and
    // lifts to the level 2 at 1000 m.
    ASSERT_FALSE(m->cache.empty());
    const MeteoData* d = m->cache.begin()->second->at(m->chosenHour());
    ASSERT_NE(d, nullptr);
    auto icons = placer.liveIcons();
    EXPECT_EQ(icons[0]->spec.size, plat::Vector2(0.3f, 0.3f));
    EXPECT_EQ(icons[0]->spec.color, m->thermikColorGradient.evaluate(VL_Meteo3D::getInstability(d, 1, 900)));
    m->clearThermalDisplay();
    EXPECT_TRUE(placer.liveIcons().empty());
    EXPECT_FALSE(m->displayThermal);
}

TEST_F(WeatherDisplayTest, TheLayerSwitchForgetsEverything) {
    holds(levels({1000, 1500, 2000}));
    // Both lists are filled beforehand, so finding them empty proves that opening the panel
    // cleared them.
    m->requestCoords.push_back(point);
    m->toggletMeteo();
    EXPECT_TRUE(m->isPanelShown());
    EXPECT_TRUE(m->forecastData.empty());
    EXPECT_TRUE(m->requestCoords.empty());
    m->toggletMeteo();
    EXPECT_FALSE(m->isPanelShown());
}

TEST_F(WeatherDisplayTest, HostileThermalListsPlaceOnlyTheirSoundEntries) {
    routeAll();
    // This reply takes the place of the one set by routeAll. 1e300 and 1e39 are valid JSON numbers
    // but exceed the largest float, about 3.4e38; the others hold a text, lack the altitude or are
    // no list. Only the last entry can be placed.
    server.route("GET", "/thermiks.json",
                 vtest::HttpReply{200,
                                  R"([[1e300,2,3],[45,7,"x"],[45,7],{"a":1},[45.9,6.9,1e39],[45.9,6.9,900]])",
                                  "application/json",
                                  {}});
    m->displayThermal = true;
    m->cameraLatLng = [] { return plat::Vector2(45.9f, 6.9f); };
    m->refreshDisplay(true);
    // A single forecast request shows that the refused entries do not ask for one either.
    ASSERT_TRUE(pump([&] { return requestsTo("/v1/") == 1; }));
    settle(4);
    ASSERT_EQ(placer.liveIcons().size(), 1u);
    EXPECT_EQ(placer.liveIcons()[0]->spec.altitude, 900.f);
    // An unreadable reply must also leave no icon behind from the good list before it.
    server.route("GET", "/thermiks.json", vtest::HttpReply{200, "not json", "application/json", {}});
    m->refreshDisplay(true);
    settle(6);
    EXPECT_TRUE(placer.liveIcons().empty());
}
