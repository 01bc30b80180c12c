// The program's quit path: stages in their order after the world's quit event, steps that go away
// or throw, the bounded repetition of the last completions, and the thread pool's part in it.
#include "platform/core/Shutdown.h"
#include "platform/core/Core.h"
#include "platform/core/ThreadPool.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace plat;

namespace {

const char* tag(ShutdownStage s) {
    switch (s) {
    case ShutdownStage::StopAcceptingWork:
        return "accept";
    case ShutdownStage::StopWebSockets:
        return "sockets";
    case ShutdownStage::AbortWebRequests:
        return "requests";
    case ShutdownStage::WaitForWorkers:
        return "workers";
    case ShutdownStage::LastCompletions:
        return "completions";
    case ShutdownStage::FlushFiles:
        return "flush";
    }
    return "?";
}

class QuitListener : public Component {
public:
    std::vector<std::string>* log = nullptr;

protected:
    void onApplicationQuit() override {
        log->push_back("onApplicationQuit");
        // Nothing of the shutdown has begun while the components hear the quit.
        if (Shutdown::started()) log->push_back("shutdown already started");
    }
};

// Removes its steps and resets the process-wide state, so each test starts from "not quitting".
struct ShutdownTest : ::testing::Test {
    vtest::SceneHarness h;
    std::vector<Shutdown::StepId> steps;

    Shutdown::StepId add(ShutdownStage stage, std::string name, Shutdown::Step step) {
        steps.push_back(Shutdown::add(stage, std::move(name), std::move(step)));
        return steps.back();
    }
    void TearDown() override {
        for (Shutdown::StepId id : steps)
            Shutdown::remove(id);
        Shutdown::resetForTests();
    }
};

TEST_F(ShutdownTest, StagesRunInTheirOrderAfterTheQuitEventAndOnlyOnce) {
    std::vector<std::string> log;
    auto* listener = SceneObject::create("Quitter")->addComponent<QuitListener>();
    listener->log = &log;
    h.world().quitting().addListener([&] { log.push_back("quit event"); });
    // Registered backwards, and two in one stage: the stage order wins, then registration order.
    const ShutdownStage stages[] = {ShutdownStage::FlushFiles,     ShutdownStage::LastCompletions,
                                    ShutdownStage::WaitForWorkers, ShutdownStage::AbortWebRequests,
                                    ShutdownStage::StopWebSockets, ShutdownStage::StopAcceptingWork};
    for (ShutdownStage s : stages)
        add(s, tag(s), [&, s] {
            log.push_back(tag(s));
            // Each step sees its own stage begun and the next one not yet.
            if (!Shutdown::reached(s)) log.push_back("stage not reached");
            if (s != ShutdownStage::FlushFiles &&
                Shutdown::reached(static_cast<ShutdownStage>(static_cast<int>(s) + 1)))
                log.push_back("next stage reached early");
            return std::size_t{0};
        });
    add(ShutdownStage::StopAcceptingWork, "second", [&] {
        log.push_back("accept 2");
        return std::size_t{0};
    });

    EXPECT_FALSE(Shutdown::started());
    Shutdown::run(h.world());
    const std::vector<std::string> expected = {"onApplicationQuit", "quit event",  "accept",
                                               "accept 2",          "sockets",     "requests",
                                               "workers",           "completions", "flush"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(h.world().quitRequested());
    EXPECT_TRUE(Shutdown::reached(ShutdownStage::FlushFiles));

    Shutdown::run(h.world()); // every way out takes it; only the first does anything
    EXPECT_EQ(log, expected);
}

TEST_F(ShutdownTest, AWorldThatQuitEarlierIsNotToldTwiceAndAnEarlyExitStillShutsDown) {
    int quitEvents = 0;
    h.world().quitting().addListener([&] { ++quitEvents; });
    int flushed = 0;
    add(ShutdownStage::FlushFiles, "flush", [&] {
        ++flushed;
        return std::size_t{0};
    });
    h.world().quit(); // a quit button during a frame
    try {
        ShutdownOnExit quitPath(h.world());
        throw std::runtime_error("an early way out");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(quitEvents, 1);
    EXPECT_EQ(flushed, 1);
}

TEST_F(ShutdownTest, RemovedStepsNeverRunAndAThrowingStepStopsNoOther) {
    vtest::LogCapture logs;
    std::vector<std::string> ran;
    Shutdown::StepId later = 0, sameStage = 0;
    add(ShutdownStage::StopAcceptingWork, "remover", [&] {
        ran.push_back("remover");
        // As an object destroyed by an earlier step takes its own steps with it.
        Shutdown::remove(sameStage);
        Shutdown::remove(later);
        return std::size_t{0};
    });
    sameStage = add(ShutdownStage::StopAcceptingWork, "removed", [&] {
        ran.push_back("removed");
        return std::size_t{0};
    });
    later = add(ShutdownStage::FlushFiles, "removed later", [&] {
        ran.push_back("removed later");
        return std::size_t{0};
    });
    add(ShutdownStage::WaitForWorkers, "thrower",
        []() -> std::size_t { throw std::runtime_error("disk gone"); });
    add(ShutdownStage::WaitForWorkers, "after thrower", [&] {
        ran.push_back("after thrower");
        return std::size_t{0};
    });
    add(ShutdownStage::FlushFiles, "flush", [&] {
        ran.push_back("flush");
        return std::size_t{0};
    });

    Shutdown::run(h.world());
    EXPECT_EQ(ran, (std::vector<std::string>{"remover", "after thrower", "flush"}));
    EXPECT_TRUE(logs.contains("\"thrower\"")) << "the step is named";
    EXPECT_TRUE(logs.contains("disk gone"));
}

TEST_F(ShutdownTest, LastCompletionsRepeatWhileDeliveringUpToTheBound) {
    struct Case {
        std::vector<std::size_t> deliveries; // what the step returns, round after round (then 0)
        bool endless;
        int expectedRounds;
    };
    const Case table[] = {
        {{}, false, 1},        // nothing to deliver: one round
        {{3, 2, 1}, false, 4}, // a callback that queues another completion: until a round is empty
        {{}, true, Shutdown::kMaxCompletionRounds},
    };
    for (const Case& c : table) {
        vtest::LogCapture logs;
        int rounds = 0;
        const Shutdown::StepId id =
            Shutdown::add(ShutdownStage::LastCompletions, "deliverer", [&]() -> std::size_t {
                const auto k = static_cast<std::size_t>(rounds++);
                if (c.endless) return 1;
                return k < c.deliveries.size() ? c.deliveries[k] : 0;
            });
        int flushesAfter = 0;
        const Shutdown::StepId flush = Shutdown::add(ShutdownStage::FlushFiles, "flush", [&] {
            flushesAfter = rounds;
            return std::size_t{0};
        });
        Shutdown::run(h.world());
        EXPECT_EQ(rounds, c.expectedRounds);
        EXPECT_EQ(flushesAfter, c.expectedRounds) << "the files are written after the last round";
        EXPECT_EQ(logs.contains("still came after"), c.endless);
        Shutdown::remove(id);
        Shutdown::remove(flush);
        Shutdown::resetForTests();
    }
}

// Destroyed on some thread; records which.
struct ThreadProbe {
    std::shared_ptr<std::atomic<bool>> offMain = std::make_shared<std::atomic<bool>>(false);
    ThreadProbe() = default;
    ThreadProbe(const ThreadProbe& o) : offMain(o.offMain) {}
    ~ThreadProbe() {
        if (offMain && !isMainThread()) offMain->store(true);
    }
};

TEST_F(ShutdownTest, ThePoolIsWaitedForAndWorkSubmittedAfterwardsIsDroppedUnrun) {
    std::atomic<int> done{0};
    ThreadPool pool(2); // registers its wait when created
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(pool.submit([&done] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++done;
        }));
    int doneAtCompletions = -1;
    bool acceptedDuringCompletions = true;
    std::atomic<bool> lateRan{false};
    ThreadProbe probe;
    add(ShutdownStage::LastCompletions, "late submitter", [&] {
        if (doneAtCompletions < 0) {
            doneAtCompletions = done.load();
            acceptedDuringCompletions = pool.submit([&lateRan, probe] { lateRan = true; });
        }
        return std::size_t{0};
    });
    Shutdown::run(h.world());
    EXPECT_EQ(doneAtCompletions, 8) << "every queued job ran before the completions";
    EXPECT_FALSE(acceptedDuringCompletions);
    pool.waitIdle();
    EXPECT_FALSE(lateRan.load());
    EXPECT_FALSE(probe.offMain->load()) << "dropped work is destroyed on the submitting thread";
}

} // namespace
