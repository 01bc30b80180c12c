/*
 * Checks when actions handed to the next-frame service run, by writing updates and actions into
 * one shared log and comparing the order. A scripted component logs each frame and can schedule
 * actions from inside a chosen update, while record() builds actions that log the frame they run
 * in. The service runs queued actions after the updates of the following frame, and delayed ones
 * once enough scaled time has passed. The remaining tests cover actions that throw, empty actions,
 * and pending work that ends with the service or its scene.
 */
#include "app/VL_ExecuteNextFrameService.h"

#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Writes "u<frame>" into the shared log at each update, and runs a scripted step in a chosen frame.
struct Script : plat::Component {
    // Not owned, and written to without a null check, so it must be set before the first update;
    // SetUp() does that.
    std::vector<std::string>* log = nullptr;
    // Frames count up from 1 in these tests, so -1 never matches and the script only logs.
    std::int64_t actFrame = -1;
    std::function<void()> act;
    void update() override {
        const auto f = world().time().frameCount;
        log->push_back("u" + std::to_string(f));
        if (f == actFrame && act) act();
    }
};

struct NextFrameTest : ::testing::Test {
    vtest::SceneHarness h;
    std::vector<std::string> log;
    Script* script = nullptr;
    void SetUp() override {
        script = plat::SceneObject::create("Script")->addComponent<Script>();
        script->log = &log;
    }
    std::function<void()> record(std::string name) {
        // The name is copied into the action but the frame is read when the action runs:
        // record("A") made in frame 2 logs "A@3".
        return [this, name] { log.push_back(name + "@" + std::to_string(plat::world().time().frameCount)); };
    }
};

TEST_F(NextFrameTest, ActionsRunInTheNextFrameAfterTheUpdates) {
    script->actFrame = 2;
    script->act = [this] {
        VL_ExecuteNextFrameService::Instance()->executeNextFrame(record("A"));
        VL_ExecuteNextFrameService::Instance()->executeNextFrame(record("B"));
        log.push_back("scheduled");
    };
    h.step(4);
    EXPECT_EQ(log, (std::vector<std::string>{"u1", "u2", "scheduled", "u3", "A@3", "B@3", "u4"}));
}

// An action added while the queue is being run must wait for the next frame. If it ran in the same
// pass, an action that schedules itself again would never let the frame end.
TEST_F(NextFrameTest, SchedulingFromAnActionGivesTheFrameAfter) {
    script->actFrame = 1;
    script->act = [this] {
        VL_ExecuteNextFrameService::Instance()->executeNextFrame([this] {
            log.push_back("outer@" + std::to_string(plat::world().time().frameCount));
            VL_ExecuteNextFrameService::Instance()->executeNextFrame(record("inner"));
        });
    };
    h.step(4);
    EXPECT_EQ(log, (std::vector<std::string>{"u1", "u2", "outer@2", "u3", "inner@3", "u4"}));
}

TEST_F(NextFrameTest, DelaysCountScaledTimeAndStopWhileItIsPaused) {
    int ran = 0;
    std::int64_t ranInFrame = 0;
    VL_ExecuteNextFrameService::Instance()->executeInSeconds(
        [&] {
            ++ran;
            ranInFrame = plat::world().time().frameCount;
        },
        0.5f);
    h.world().time().timeScale = 0; // e.g. an overlay pausing the game clock
    h.step(600, 1.f / 60.f);        // ten seconds of real time
    EXPECT_EQ(ran, 0);
    h.world().time().timeScale = 1;
    // Half a second is 30 frames of 1/60 s. After 29 the action is still waiting, and three more
    // take it past the mark, with one frame of slack for rounding. The 600 paused frames still
    // count in frameCount but add nothing to the delay.
    h.step(29, 1.f / 60.f);
    EXPECT_EQ(ran, 0);
    h.step(3, 1.f / 60.f);
    EXPECT_EQ(ran, 1);
    EXPECT_GE(ranInFrame, 600 + 30);
    EXPECT_LE(ranInFrame, 600 + 31);
    h.step(60);
    EXPECT_EQ(ran, 1);
}

TEST_F(NextFrameTest, AZeroDelayStillWaitsForTheNextFrame) {
    script->actFrame = 1;
    script->act = [this] { VL_ExecuteNextFrameService::Instance()->executeInSeconds(record("zero"), 0); };
    h.step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"u1", "u2", "zero@2"}));
}

TEST_F(NextFrameTest, UnstartedDelayRoutineRunsOnlyOnceStarted) {
    auto* svc = VL_ExecuteNextFrameService::Instance();
    int ran = 0;
    plat::Routine r = svc->waitSecondsRoutine([&] { ++ran; }, 0.1f);
    // Making the routine starts no clock: these 20 frames do not count towards its 0.1 s, which
    // begin with startRoutine().
    h.step(20);
    EXPECT_EQ(ran, 0);
    svc->startRoutine(std::move(r));
    EXPECT_EQ(ran, 0); // never inside the call
    h.step(10, 0.02f);
    EXPECT_EQ(ran, 1);
}

TEST_F(NextFrameTest, AThrowingActionEndsOnlyItself) {
    vtest::LogCapture capture;
    auto* svc = VL_ExecuteNextFrameService::Instance();
    svc->executeNextFrame([] { throw std::runtime_error("boom"); });
    svc->executeNextFrame(record("after"));
    h.step();
    EXPECT_EQ(log.back(), "after@1");
    EXPECT_TRUE(capture.contains("boom"));
}

TEST_F(NextFrameTest, PendingActionsGoWithTheServiceAndItsScene) {
    plat::registerScene("RunnerSceneA", [](plat::Scene&) {
        placeService<VL_ExecuteNextFrameService>(*plat::SceneObject::create("Services"));
    });
    plat::registerScene("RunnerSceneB", [](plat::Scene&) { plat::SceneObject::create("Nothing"); });
    h.world().loadScene("RunnerSceneA");
    VL_ExecuteNextFrameService* first = VL_ExecuteNextFrameService::Instance();
    ASSERT_NE(first, nullptr);
    // The actions add 1, 10 and 100, so the total shows which of them ran.
    int ran = 0;
    first->executeNextFrame([&] { ++ran; });
    first->executeInSeconds([&] { ++ran; }, 0.1f);
    h.world().loadScene("RunnerSceneB");
    h.step(30);
    EXPECT_EQ(ran, 0);

    // The next access makes a new runner in the new scene, and it works.
    VL_ExecuteNextFrameService* second = VL_ExecuteNextFrameService::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->sceneObject().scene()->name(), "RunnerSceneB");
    second->executeNextFrame([&] { ran += 10; });
    h.step();
    EXPECT_EQ(ran, 10);

    second->executeNextFrame([&] { ran += 100; });
    // The service goes before the frame in which its action was due, so the total stays 10 and not
    // 110.
    h.world().destroy(&second->sceneObject());
    h.step(3);
    EXPECT_EQ(ran, 10);
}

// Calling an empty std::function throws, so both ways of scheduling are tried with one and then
// given time to run.
TEST_F(NextFrameTest, EmptyActionIsRefused) {
    vtest::LogCapture capture;
    VL_ExecuteNextFrameService::Instance()->executeNextFrame({});
    VL_ExecuteNextFrameService::Instance()->executeInSeconds({}, 1);
    h.step(2);
    EXPECT_TRUE(capture.contains("empty action"));
}

} // namespace
