// Quitting the "Map" scene in the middle of a download storm (tile requests held up by a slow
// loopback tile server), with terrain grids being built on the pool and a websocket open, by each
// way a user quits: the window closed, a quit button, a quit signal. The program's quit path ends
// it: every callback runs before the world goes and none after, the websocket is gone, and the
// stored preferences (including what the last completions changed) are on disk.
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/jobs/BackgroundJob.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/terrain/KaltoElevationProcessor.h"
#include "platform/core/Shutdown.h"
#include "platform/core/ThreadPool.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebSocketClient.h"
#include "platform/render/FrameLoop.h"
#include "platform/storage/Files.h"
#include "platform/storage/Preferences.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/net/LoopbackWebSocketServer.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

enum class QuitRoute { WindowClosed, QuitButton, Signal };

std::string routeName(const ::testing::TestParamInfo<QuitRoute>& info) {
    switch (info.param) {
    case QuitRoute::WindowClosed:
        return "WindowClosed";
    case QuitRoute::QuitButton:
        return "QuitButton";
    case QuitRoute::Signal:
        return "Signal";
    }
    return "?";
}

// Whether the world still exists, seen by every callback of the test.
struct Watch {
    std::atomic<bool> worldAlive{true};
    std::atomic<int> afterWorld{0};
    void callback() {
        if (!worldAlive) ++afterWorld;
    }
};

// Lives in the world; its end is the world's end.
class WorldLifetime : public plat::Component {
public:
    Watch* watch = nullptr;

protected:
    void onDestroy() override { watch->worldAlive = false; }
};

// A quit button pressed in the next frame.
class QuitButton : public plat::Component {
protected:
    void update() override { world().quit(); }
};

// The window's side of the frame loop: closes after `closeAfter` frames, or never.
struct TestWindow final : plat::FrameLoopHost {
    plat::ManualClock& clock;
    int closeAfter = -1;
    int polls = 0;
    std::function<void()> beforeFrame;
    explicit TestWindow(plat::ManualClock& c) : clock(c) {}
    bool pollEvents() override { return closeAfter < 0 || polls++ < closeAfter; }
    void beginFrame() override {
        if (beforeFrame) beforeFrame();
    }
    void frameDrawn() override { clock.advance(1.0 / 60); }
    void present() override {}
    bool saveScreenshot(const std::filesystem::path&) override { return true; }
};

struct QuitDuringDownloads : ::testing::TestWithParam<QuitRoute> {
    void TearDown() override {
        plat::Shutdown::resetForTests();
        plat::clearQuitSignalForTests();
    }
};

TEST_P(QuitDuringDownloads, EndsCleanlyWithEveryCallbackBeforeTheWorldGoesAndThePreferencesOnDisk) {
    vtest::TempDataFolder data;
    vtest::LoopbackTileServer tiles;
    tiles.setLatency(60ms);
    vtest::LoopbackWebSocketServer sockets;
    sockets.setReply([](const std::string& m) { return std::vector<std::string>{m, m}; });
    Watch watch;

    auto harness = std::make_unique<vtest::SceneHarness>();
    plat::World& world = harness->world();
    auto run = std::make_unique<vtest::MapSceneRun>(*harness, tiles.baseUrl());
    ASSERT_NE(run->camera, nullptr);
    plat::Preferences::attachTo(world); // as the program does
    plat::SceneObject::create("Lifetime")->addComponent<WorldLifetime>()->watch = &watch;

    // A live feed on its own thread, answered twice for each message sent.
    plat::WebSocketClient live;
    int socketEvents = 0;
    live.onOpen = [&] { watch.callback(); };
    live.onMessage = [&](const std::string&) {
        watch.callback();
        ++socketEvents;
    };
    live.onClose = [&](int, const std::string&) { watch.callback(); };
    live.attachTo(world);
    ASSERT_TRUE(live.connect(sockets.url("/live")));

    // The storm: the camera low over mountains asks for many tiles at once.
    run->lookAt(45.92, 6.87, 2500.f);
    KaltoElevationProcessor* elevation = nullptr;
    int frames = 0;
    bool ready = false;
    for (const auto end = std::chrono::steady_clock::now() + 60s;
         !ready && std::chrono::steady_clock::now() < end; ++frames) {
        harness->step();
        if (live.state() == plat::WebSocketClient::State::Open) live.send("ping " + std::to_string(frames));
        if (!elevation) elevation = KaltoElevationProcessor::registered();
        const int downloading =
            tiles.inProgress(vtest::TileClass::Imagery) + tiles.inProgress(vtest::TileClass::Terrain);
        ready = frames > 20 && downloading >= 6 && elevation && elevation->inFlightCount() > 0 &&
                socketEvents > 0;
        if (!ready) plat::WebClient::shared().waitForCompletion(5ms);
    }
    ASSERT_TRUE(ready) << "no storm after " << frames << " frames";

    // From here on the server holds every new request: nothing more completes by itself.
    tiles.setHold(true);
    // A slow job on the pool, with its callback to come, and a request waiting in the server.
    std::atomic<int> jobWorked{0};
    int jobCallbacks = 0;
    SimpleBackgroundJob::run(
        [&jobWorked] {
            std::this_thread::sleep_for(50ms);
            ++jobWorked;
        },
        [&] {
            watch.callback();
            ++jobCallbacks;
            // Changed by a last completion: only a flush after the completions saves it.
            plat::Preferences::setInt("QuitTestMarker", 7);
        });
    int requestCallbacks = 0;
    plat::WebRequest::Result requestResult = plat::WebRequest::Result::None;
    auto request = plat::WebRequest::get(tiles.baseUrl() + "/terrain/9/265/180.tif");
    request->onComplete([&](plat::WebRequest& r) {
        watch.callback();
        ++requestCallbacks;
        requestResult = r.result();
    });
    plat::WebClient::shared().send(request);
    ASSERT_TRUE(tiles.waitForInProgress(vtest::TileClass::Terrain, 1, 5s));
    // Messages that arrive after the last poll are never handed out.
    sockets.push("late 1");
    sockets.push("late 2");

    // The quit, as the program takes it: the frame loop ends, then the shutdown, then the world goes.
    TestWindow window(harness->clock());
    switch (GetParam()) {
    case QuitRoute::WindowClosed:
        window.closeAfter = 2;
        break;
    case QuitRoute::QuitButton:
        plat::SceneObject::create("QuitButton")->addComponent<QuitButton>();
        break;
    case QuitRoute::Signal:
        plat::installQuitSignalHandlers();
        window.beforeFrame = [&, raised = false]() mutable {
            if (!raised) std::raise(SIGTERM);
            raised = true;
        };
        break;
    }
    plat::RunOptions options;
    options.fixedDeltaTime = 1.f / 60;
    options.frames = 600; // a bound: every route quits long before
    EXPECT_EQ(plat::runFrameLoop(world, options, window, harness->clock(), [](double) {}), 0);
    ASSERT_TRUE(world.quitRequested());
    EXPECT_GT(tiles.inProgress(vtest::TileClass::Imagery) + tiles.inProgress(vtest::TileClass::Terrain), 0)
        << "downloads still running when the shutdown begins";
    // What the camera stored last, in memory: it must be what lands on disk.
    std::map<std::string, float> view;
    for (const char* key :
         {KaltoEarthCamera::kLastLatKey, KaltoEarthCamera::kLastLngKey, KaltoEarthCamera::kLastZoomKey})
        view[key] = plat::Preferences::getFloat(key, -1.f);
    plat::Shutdown::run(world);
    plat::Preferences::detach();
    harness.reset(); // the world goes
    ASSERT_FALSE(watch.worldAlive);

    // Everything that could still call back has been delivered.
    EXPECT_EQ(jobWorked.load(), 1);
    EXPECT_EQ(jobCallbacks, 1);
    EXPECT_EQ(requestCallbacks, 1);
    EXPECT_EQ(requestResult, plat::WebRequest::Result::Aborted);
    EXPECT_EQ(plat::WebClient::shared().inFlight(), 0u);
    EXPECT_EQ(plat::WebClient::shared().poll(), 0u);
    EXPECT_EQ(SorvinBackgroundJobsProcessor::waitingCount(), 0u);
    EXPECT_EQ(SorvinBackgroundJobsCallbackCaller::doneCount(), 0u);
    EXPECT_EQ(live.state(), plat::WebSocketClient::State::Closed);
    EXPECT_TRUE(sockets.waitForSessions(0, 5s));
    EXPECT_EQ(live.poll(), 0u);
    std::this_thread::sleep_for(50ms); // time for anything still running to show itself
    plat::ThreadPool::shared().waitIdle();
    EXPECT_EQ(plat::WebClient::shared().poll(), 0u);
    EXPECT_EQ(watch.afterWorld.load(), 0);

    // The stored preferences on disk: the camera's last view and what the last completions set.
    auto text = plat::readTextFile(data.path() / "prefs.json");
    ASSERT_TRUE(text) << text.error().message;
    const nlohmann::json prefs = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << *text;
    EXPECT_EQ(prefs.value("QuitTestMarker", nlohmann::json::object()).value("int", 0), 7) << *text;
    for (const auto& [key, value] : view) {
        ASSERT_TRUE(prefs.contains(key)) << key << " in " << *text;
        EXPECT_FLOAT_EQ(std::stof(prefs[key].value("float", "nan")), value) << key;
    }
    EXPECT_NEAR(view[KaltoEarthCamera::kLastZoomKey], 2500.f, 100.f) << "the view the storm was under";
    EXPECT_EQ(watch.afterWorld.load(), 0);
    run.reset();
}

INSTANTIATE_TEST_SUITE_P(Routes, QuitDuringDownloads,
                         ::testing::Values(QuitRoute::WindowClosed, QuitRoute::QuitButton, QuitRoute::Signal),
                         routeName);

} // namespace
