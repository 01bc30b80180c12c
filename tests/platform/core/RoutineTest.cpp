/*
 * Checks when coroutine routines run in relation to frames and to the component that hosts them.
 * startRoutine() runs the body at once up to its first wait; after that h.step() resumes it,
 * behind the updates of a later frame. The helper coroutines write to a log or a counter owned by
 * the test, from which the tests read the exact frame. Further tests cover scaled time, the end of
 * the host, nested routines, exceptions and explicit stops.
 */
#include "platform/core/Core.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace plat;

namespace {

struct Host : Component {
    // Null until a test sets it, so the steps that only get the hosts started leave no entries.
    std::vector<std::string>* log = nullptr;
    void update() override {
        if (log) log->push_back("update " + name() + " f" + std::to_string(world().time().frameCount));
    }
};

// A coroutine keeps reference parameters as references, so the log and the world must outlive its
// last resumption.
Routine afterNextFrame(std::vector<std::string>& log, World& w) {
    log.push_back("started f" + std::to_string(w.time().frameCount));
    co_await nextFrame();
    log.push_back("resumed f" + std::to_string(w.time().frameCount));
}

Routine afterSeconds(float s, int& ran) {
    co_await seconds(s);
    ++ran;
}

// Never finishes by itself, so the counter tells for how many frames the routine was kept alive.
Routine forever(int& ticks) {
    for (;;) {
        co_await nextFrame();
        ++ticks;
    }
}

Routine child(std::vector<std::string>& log) {
    log.push_back("child begins");
    co_await nextFrame();
    log.push_back("child ends");
}

Routine parent(std::vector<std::string>& log) {
    log.push_back("parent begins");
    co_await child(log);
    log.push_back("parent resumes");
}

Routine throwsLater() {
    // Waiting first moves the exception out of startRoutine() and into the frame that resumes the
    // routine.
    co_await nextFrame();
    throw std::runtime_error("routine failure");
}

} // namespace

TEST(RoutineTest, NextFrameResumesAfterAllUpdatesOfTheNextFrame) {
    vtest::SceneHarness h;
    std::vector<std::string> log;
    auto* a = SceneObject::create("a")->addComponent<Host>();
    auto* b = SceneObject::create("b")->addComponent<Host>();
    h.step(); // both started
    a->log = b->log = &log;
    // "started f1" is logged inside this call. The two steps are frames 2 and 3, and the routine
    // resumes in frame 2 only after both a and b have updated.
    a->startRoutine(afterNextFrame(log, h.world())); // outside a frame, after frame 1
    h.step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"started f1", "update a f2", "update b f2", "resumed f2",
                                             "update a f3", "update b f3"}));
}

TEST(RoutineTest, ScheduledDuringAFrameNeverRunsInThatFrame) {
    vtest::SceneHarness h;
    std::vector<std::string> log;
    struct Starter : Component {
        std::vector<std::string>* log;
        bool done = false;
        void update() override {
            if (!done) {
                // Limits the component to one routine, so the log holds a single start.
                done = true;
                startRoutine(afterNextFrame(*log, world()));
            }
        }
    };
    SceneObject::create("s")->addComponent<Starter>()->log = &log;
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"started f1"}));
    // Frame 1 must not resume what its own update started; the entry appears in frame 2.
    h.step();
    EXPECT_EQ(log.back(), "resumed f2");
}

TEST(RoutineTest, SecondsCountScaledTimeAndStopWhileTheScaleIsZero) {
    vtest::SceneHarness h;
    auto* host = SceneObject::create("h")->addComponent<Host>();
    int ran = 0;
    host->startRoutine(afterSeconds(0.5f, ran));
    // With a scale of 0 the wait makes no progress, however many frames pass.
    h.world().time().timeScale = 0.f;
    h.step(600, 1.f / 60.f); // ten seconds paused
    EXPECT_EQ(ran, 0);
    h.world().time().timeScale = 1.f;
    // 29/60 is about 0.483 s, just short of the half second. Two more steps reach 31/60, about
    // 0.517 s, which leaves a margin for rounding around the 30th step.
    h.step(29, 1.f / 60.f);
    EXPECT_EQ(ran, 0);
    h.step(2, 1.f / 60.f);
    EXPECT_EQ(ran, 1);
    h.step(100);
    EXPECT_EQ(ran, 1);
}

TEST(RoutineTest, ZeroSecondsWaitsForTheNextFrame) {
    vtest::SceneHarness h;
    auto* host = SceneObject::create("h")->addComponent<Host>();
    int ran = 0;
    host->startRoutine(afterSeconds(0.f, ran));
    // Even a wait of zero suspends the routine, so nothing has run before the step.
    EXPECT_EQ(ran, 0);
    h.step();
    EXPECT_EQ(ran, 1);
}

TEST(RoutineTest, RoutinesEndWithTheirHostDestroyedOrDeactivated) {
    vtest::SceneHarness h;
    auto* a = SceneObject::create("a")->addComponent<Host>();
    auto* b = SceneObject::create("b")->addComponent<Host>();
    int ta = 0, tb = 0;
    a->startRoutine(forever(ta));
    b->startRoutine(forever(tb));
    h.step(3);
    EXPECT_EQ(ta, 3);
    h.world().destroy(&a->sceneObject());
    b->sceneObject().setActive(false);
    h.step(3);
    // If deactivation merely paused the routine, the three frames after this would bring tb to 6.
    b->sceneObject().setActive(true);
    h.step(3);
    EXPECT_EQ(ta, 3);
    EXPECT_EQ(tb, 3); // deactivation stopped it for good
    EXPECT_EQ(h.world().routineCount(), 0u);
}

TEST(RoutineTest, AwaitingARoutineRunsItAsAChild) {
    vtest::SceneHarness h;
    std::vector<std::string> log;
    auto* host = SceneObject::create("h")->addComponent<Host>();
    host->startRoutine(parent(log));
    // The child runs up to its own first wait within the same call, which is why both lines are
    // there before any step.
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins"}));
    h.step();
    // The parent goes on in the frame in which the child ends, with no extra frame between them.
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent begins", "child begins", "child ends", "parent resumes"}));
}

TEST(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    vtest::SceneHarness h;
    vtest::LogCapture logs;
    auto* host = SceneObject::create("h")->addComponent<Host>();
    int ticks = 0;
    host->startRoutine(throwsLater());
    // Shares the host with the failing routine; 3 ticks mean that neither the host nor its other
    // routine lost a frame.
    host->startRoutine(forever(ticks));
    h.step(3);
    EXPECT_TRUE(logs.contains("routine failure"));
    EXPECT_EQ(ticks, 3);
}

TEST(RoutineTest, UntilResumesInTheFirstLaterFrameWhereTheConditionHolds) {
    vtest::SceneHarness h;
    auto* host = SceneObject::create("h")->addComponent<Host>();
    bool flag = false;
    int done = 0;
    // The state comes in as parameters because captures would live in the lambda object, not in
    // the coroutine's own frame.
    auto r = [](bool& f, int& d) -> Routine {
        co_await until([&f] { return f; });
        ++d;
    };
    host->startRoutine(r(flag, done));
    h.step(5);
    EXPECT_EQ(done, 0);
    // Set between two frames, so the condition is found true in the very next one.
    flag = true;
    h.step();
    EXPECT_EQ(done, 1);
}

TEST(RoutineTest, StopRoutineAndRefusalOnInactiveHost) {
    vtest::SceneHarness h;
    vtest::LogCapture logs;
    auto* host = SceneObject::create("h")->addComponent<Host>();
    int ticks = 0;
    RoutineHandle rh = host->startRoutine(forever(ticks));
    EXPECT_TRUE(rh.isRunning());
    h.step(2);
    host->stopRoutine(rh);
    EXPECT_FALSE(rh.isRunning());
    h.step(2);
    // Still 2 after two further frames: the stop takes effect at once.
    EXPECT_EQ(ticks, 2);
    host->sceneObject().setActive(false);
    // An inactive host refuses with a log line and a handle that is not running, rather than an
    // exception.
    EXPECT_FALSE(host->startRoutine(forever(ticks)).isRunning());
    EXPECT_TRUE(logs.contains("inactive"));
}
