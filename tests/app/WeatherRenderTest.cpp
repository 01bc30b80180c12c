// The "Map" scene over the generated mountains with the weather layer loading its area from a
// loopback weather host: the cloud boxes are placed on the globe and drawn over the terrain.
#include "app/VLK_MapLoadingMonitor.h"
#include "app/scenes/MapScene.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/VL_Location.h"
#include "engine/requests/RequestStack.h"
#include "layers/weather/CrossSectionViewCtrl.h"
#include "layers/weather/VL_Meteo3D.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/ImGuiUiRenderer.h"
#include "tests/support/LocaleGuards.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/layers/LayerServers.h"
#include "tests/support/net/LoopbackHttpServer.h"
#include "tests/support/render/HeadlessGl.h"
#include "tools/sample-area/SampleArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace vallora::sample;

constexpr int kWidth = 960, kHeight = 540;
// Longitude 6.70 to 7.10 and latitude 45.72 to 46.00; the point the camera looks at, 45.86 / 6.88,
// lies inside.
const GeoBox kRelief{6.70, 45.72, 7.10, 46.00};

// Broken cloud between about 3700 m and 5000 m (the 650 to 550 hPa levels), clear elsewhere.
double cloudyValues(const std::string& name, int hour) {
    // A match at position 0 means that the name starts with this text. "cloudcover_600hPa" passes
    // both tests and gives 60, another cloud level gives 0, and other variables keep the answer's
    // usual value.
    if (name.rfind("cloudcover_", 0) == 0) {
        for (const char* level : {"_650hPa", "_600hPa", "_550hPa"})
            if (name.ends_with(level)) return 60;
        return 0;
    }
    return vtest::OpenMeteoAnswer::value(name, hour);
}

template <typename Done>
bool frames(vtest::SceneHarness& h, Done done, std::chrono::seconds timeout) {
    // Measured in real time, because the loopback server and the worker threads do not follow the
    // world's manual clock.
    const auto end = std::chrono::steady_clock::now() + timeout;
    // One pass runs a frame, lets the worker threads finish and then waits up to 5 ms for the
    // network, so the loop does not spin while a reply is on its way. The condition is called many
    // times and should have no side effects.
    while (!done() && std::chrono::steady_clock::now() < end) {
        h.step();
        plat::ThreadPool::shared().waitIdle();
        plat::WebClient::shared().waitForCompletion(std::chrono::milliseconds(5));
    }
    // Asked once more, so a condition met in the very last pass still counts as success.
    return done();
}

// Counts the pixels in which at least one colour channel differs by more than 24. The second image
// must be at least as large as the first, whose size sets the loops.
int differingPixels(const plat::Image& a, const plat::Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::uint32_t p = a.rgbaAt(x, y), q = b.rgbaAt(x, y);
            int d = 0;
            // Starts at bit 8, so the lowest byte is left out and three channels are compared. For
            // 100/120/130 against 110/150/130 the largest difference is 30, and the pixel counts.
            for (int s = 8; s < 32; s += 8)
                d = std::max(d,
                             std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((q >> s) & 0xFF)));
            if (d > 24) ++n;
        }
    // Small differences stay below the threshold, so slight shading changes do not add to the
    // count.
    return n;
}

} // namespace

TEST(WeatherRender, CloudBoxesOfTheLoadedAreaAreDrawnOverTheTerrain) {
    VTEST_HEADLESS_GL(target, kWidth, kHeight);
    vtest::ScopedTimeZone tz("UTC0");
    vtest::TempDataFolder folder;
    AreaOptions o = defaultOptions(folder.path());
    o.imageSize = 128;
    // Must be set before the two lines below, which copy the box into their tiers. The first
    // imagery tier has no box, the finer ones are limited to the relief.
    o.reliefBox = kRelief;
    o.imagery = {Tier{0, 3, std::nullopt}, Tier{4, 13, o.reliefBox}};
    o.terrain = {Tier{8, 13, o.reliefBox}};
    ASSERT_TRUE(generateSampleArea(o).ok());

    vtest::LoopbackHttpServer server(vtest::LoopbackHttpServer::Options{{}, {}, 100000, 32, 100});
    vtest::OpenMeteoAnswer answer;
    // The answer's text is produced when the route is added, so the cloud values have to be in
    // place before that.
    answer.values = cloudyValues;
    server.route("GET", "/v1/*", vtest::HttpReply{200, answer.json(), "application/json", {}});
    // A copy, not a reference, because the loop below changes the shared settings.
    const plat::HostSettings saved = plat::HostSettings::shared();
    // Points all host roles at the loopback server, so a role the test did not think of does not
    // reach a real host.
    for (int i = 0; i < static_cast<int>(plat::HostRole::Count); ++i)
        plat::HostSettings::shared().setHost(static_cast<plat::HostRole>(i), server.baseUrl());
    plat::Preferences::resetForTests();
    RequestStack::clear();
    plat::RenderSettings::reset();

    {
        // Lives in an inner block, so the world has ended before the shared state below is reset.
        vtest::SceneHarness h;
        // Set before the scene loads, so components that ask for the time while starting already
        // see this fixed morning.
        h.clock().setUtcTicks(plat::DateTime(2024, 5, 1, 9, 0, 0, 0, plat::DateTimeKind::Utc).ticks());
        vallora::registerMapScene();
        // Same size as the render target, so the layout and the image read back agree.
        h.world().screen().width = kWidth;
        h.world().screen().height = kHeight;
        h.world().loadScene(vallora::kMapScene);
        h.step(2);
        auto* camera = h.world().findObjectOfType<KaltoEarthCamera>();
        ASSERT_NE(camera, nullptr);
        const double lat = 45.86, lng = 6.88;
        camera->setCoords(VL_Location(static_cast<float>(lat), static_cast<float>(lng), 0.f));
        // The camera turns around a point on the ground, so that point is raised to the height of
        // the generated relief.
        camera->setRotationTargetAltitude(reliefHeight(lat, lng, kRelief));
        camera->setZoom(7000);
        bool loaded = false;
        // Registered after the camera has moved, so that the finish it reports concerns the new
        // place.
        VLK_MapLoadingMonitor::Instance()->callbackOnFinishLoading([&] { loaded = true; });
        ASSERT_TRUE(frames(
            h, [&] { return loaded; }, std::chrono::seconds(120)));

        VL_Meteo3D* meteo = VL_Meteo3D::Instance();
        meteo->toggletMeteo();
        meteo->RefreshBoundsAndData(false);
        ASSERT_TRUE(frames(
            h,
            [&] {
                // The check for an empty list is needed: before any point has been requested, both
                // sizes are 0 and the comparison alone would be true at once.
                return !meteo->requestCoords.empty() &&
                       meteo->forecastData.size() == meteo->requestCoords.size();
            },
            std::chrono::seconds(60)))
            << meteo->forecastData.size() << " of " << meteo->requestCoords.size();
        EXPECT_GT(meteo->requestCoords.size(), 20u);
        // The three levels with 60 percent cloud give one box each: 25 points, for example, would
        // give 75 boxes.
        EXPECT_EQ(meteo->markerInstances.size(), meteo->forecastData.size() * 3)
            << "three cloudy levels each";

        // Tilted towards the horizon, the boxes stand between the camera and the slopes.
        camera->setCameraXRotation(-40);
        h.step(3);
        target->attach(h.world());
        h.step(2);
        plat::Image cloudy;
        ASSERT_TRUE(target->readPixels(cloudy));
        EXPECT_THAT(target->saveScreenshot(fs::path(VALLORA_RENDER_SHOT_DIR) / "weather-clouds.png"),
                    vtest::IsOk());
        // Removes the clouds and leaves camera and terrain as they are, so a difference between
        // the two images comes from the boxes.
        meteo->clearForecastDisplay();
        h.step(2);
        plat::Image clear;
        ASSERT_TRUE(target->readPixels(clear));
        target->detach();
        // 960 x 540 / 50 is 10368 pixels, or two percent of the image.
        EXPECT_GT(differingPixels(cloudy, clear), kWidth * kHeight / 50) << "clouds cover part of the view";
    }
    // Worker tasks may outlive the world, so they finish before the queues, preferences and hosts
    // they could use are reset.
    plat::ThreadPool::shared().waitIdle();
    RequestStack::clear();
    plat::Preferences::resetForTests();
    plat::RenderSettings::reset();
    plat::HostSettings::shared() = saved;
}

TEST(WeatherRender, TheCrossSectionOfAPointFillsItsView) {
    VTEST_HEADLESS_GL(target, 1000, 620);
    vtest::ScopedTimeZone tz("UTC0");
    vtest::TempDataFolder folder;
    vtest::LoopbackHttpServer server;
    vtest::OpenMeteoAnswer answer;
    server.route("GET", "/v1/*", vtest::HttpReply{200, answer.json(), "application/json", {}});
    const plat::HostSettings saved = plat::HostSettings::shared();
    // This test generates no sample area; the weather answer is the one route it needs.
    for (int i = 0; i < static_cast<int>(plat::HostRole::Count); ++i)
        plat::HostSettings::shared().setHost(static_cast<plat::HostRole>(i), server.baseUrl());
    plat::Preferences::resetForTests();
    {
        vtest::SceneHarness h;
        h.clock().setUtcTicks(plat::DateTime(2024, 5, 1, 9, 0, 0, 0, plat::DateTimeKind::Utc).ticks());
        vallora::registerMapScene();
        h.world().screen().width = 1000;
        h.world().screen().height = 620;
        h.world().loadScene(vallora::kMapScene);
        h.step(2);
        target->attach(h.world());
        plat::ImGuiUiRenderer::Options options;
        options.caretBlinkSeconds = 0;
        // The renderer refers to the world and must be gone before the world ends.
        auto ui = std::make_unique<plat::ImGuiUiRenderer>(h.world(), options);

        VL_Meteo3D::Instance()->displayCrossSectionView(std::make_shared<VL_Location>(45.9f, 6.9f, 1200.f));
        auto* view = CrossSectionViewCtrl::Instance();
        // The view opens at once, but its columns appear when the forecast has arrived.
        ASSERT_TRUE(frames(
            h, [&] { return !view->columns.empty(); }, std::chrono::seconds(20)));
        h.step(3);
        ASSERT_TRUE(view->isShown());
        EXPECT_TRUE(VL_Meteo3D::Instance()->isPanelShown()) << "the weather panel comes with it";
        // Fatal on null, because the next line goes through the pointer.
        ASSERT_NE(view->container.get(), nullptr);
        // 24 hours times 11 levels, 264 cells in all.
        EXPECT_EQ(view->container.get()->childCount(), 24u * 11u);
        plat::Image shot;
        ASSERT_TRUE(target->readPixels(shot));
        EXPECT_THAT(target->saveScreenshot(fs::path(VALLORA_RENDER_SHOT_DIR) / "weather-cross-section.png"),
                    vtest::IsOk());
        // Levels under the 1200 m point (100, 550, 1000 m at noon) read no data; the ones above
        // show their cloud cover: the lower rows differ from the upper ones.
        EXPECT_EQ(view->altitudeLabels[2], "~ 1000m");
        // Hours count from 0, so index 12 is noon, the column labelled "12h".
        EXPECT_TRUE(view->columns[12].cells[1].noData);
        EXPECT_FALSE(view->columns[12].cells[2].noData);
        // These are the texts the renderer actually drew; the label checked above could be correct
        // in the view and still be missing on screen.
        const auto texts = ui->lastTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "12h"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "~ 1000m"), texts.end());
        view->close();
        // Removed cells leave with the frame, so the count is taken one step after closing. The
        // container itself stays.
        h.step();
        EXPECT_FALSE(view->container.get()->childCount() > 0) << "closing empties the diagram";
        // The renderer goes first, while the target is still attached and the world still exists.
        ui.reset();
        target->detach();
    }
    plat::ThreadPool::shared().waitIdle();
    plat::Preferences::resetForTests();
    plat::HostSettings::shared() = saved;
}
