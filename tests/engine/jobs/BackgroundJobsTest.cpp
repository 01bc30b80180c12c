#include "engine/jobs/BackgroundJob.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"

#include "platform/core/ThreadPool.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// A map-scene stand-in: the processor (with its own pool) and the callback caller.
struct JobsTest : ::testing::Test {
    vtest::SceneHarness h;
    plat::ThreadPool pool{4};
    SorvinBackgroundJobsProcessor* processor = nullptr;
    void SetUp() override {
        auto* o = plat::SceneObject::create("Jobs");
        processor = o->addComponent<SorvinBackgroundJobsProcessor>();
        processor->setThreadPool(&pool);
        o->addComponent<SorvinBackgroundJobsCallbackCaller>();
    }
    void TearDown() override { pool.waitIdle(); }
    // One frame hands jobs to the pool; after the pool is idle the next frame runs the callbacks.
    void settle(int rounds = 3) {
        for (int i = 0; i < rounds; ++i) {
            h.step();
            pool.waitIdle();
        }
        h.step();
    }
};

// Waits (bounded) until `n` finished jobs wait for their callbacks.
void waitForDone(std::size_t n) {
    for (int i = 0; i < 20000 && SorvinBackgroundJobsCallbackCaller::doneCount() < n; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    ASSERT_EQ(SorvinBackgroundJobsCallbackCaller::doneCount(), n);
}

// A gate that work parts wait on, so the test decides the order in which work finishes.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    int open = -1;
    void waitFor(int n) {
        std::unique_lock l(m);
        cv.wait(l, [&] { return open >= n; });
    }
    void release(int n) {
        {
            std::lock_guard l(m);
            open = n;
        }
        cv.notify_all();
    }
};

} // namespace

TEST_F(JobsTest, CallbacksRunOnTheMainThreadInTheOrderWorkFinished) {
    Gate gate;
    std::vector<int> callbacks;
    std::vector<bool> onMain;
    std::mutex finishedMutex;
    std::vector<int> finished;
    for (int i = 0; i < 3; ++i) {
        SimpleBackgroundJob::run(
            [&, i] {
                gate.waitFor(2 - i); // job 2 finishes first, then 1, then 0
                std::lock_guard l(finishedMutex);
                finished.push_back(i);
            },
            [&, i] {
                callbacks.push_back(i);
                onMain.push_back(plat::isMainThread());
            });
    }
    h.step(); // handed to the pool
    EXPECT_TRUE(callbacks.empty());
    for (int k = 0; k < 3; ++k) {
        gate.release(k);
        waitForDone(static_cast<std::size_t>(k) + 1);
    }
    pool.waitIdle();
    h.step();
    EXPECT_EQ(finished, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(callbacks, finished);
    EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
}

TEST_F(JobsTest, NoCallbackBeforeTheWorkHasFinished) {
    Gate gate;
    bool called = false;
    SimpleBackgroundJob::run([&] { gate.waitFor(0); }, [&] { called = true; });
    for (int i = 0; i < 5; ++i)
        h.step();
    EXPECT_FALSE(called);
    gate.release(0);
    pool.waitIdle();
    h.step();
    EXPECT_TRUE(called);
}

TEST_F(JobsTest, FailingWorkIsLoggedAndItsCallbackStillRuns) {
    vtest::LogCapture logs;
    bool called = false;
    auto failing =
        SimpleBackgroundJob::run([] { throw std::runtime_error("disk full"); }, [&] { called = true; });
    SimpleBackgroundJob::run([] { throw 42; }, [] {}); // not a std::exception either
    auto fine = SimpleBackgroundJob::run([] {}, [] {});
    settle();
    EXPECT_TRUE(called);
    EXPECT_TRUE(failing->workFailed());
    EXPECT_FALSE(fine->workFailed());
    EXPECT_TRUE(logs.contains("disk full"));
    EXPECT_TRUE(logs.contains("unknown exception"));
}

TEST_F(JobsTest, AFailingCallbackEndsTheStepAndTheOthersRunNextFrame) {
    vtest::LogCapture logs;
    std::vector<int> ran;
    Gate gate;
    // Finish strictly in order 0, 1, 2 so the failing one sits in the middle.
    for (int i = 0; i < 3; ++i)
        SimpleBackgroundJob::run([&, i] { gate.waitFor(i); },
                                 [&, i] {
                                     ran.push_back(i);
                                     if (i == 1) throw std::runtime_error("callback failed");
                                 });
    h.step();
    for (int k = 0; k < 3; ++k) {
        gate.release(k);
        waitForDone(static_cast<std::size_t>(k) + 1);
    }
    pool.waitIdle();
    h.step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    EXPECT_TRUE(logs.contains("callback failed"));
    h.step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST_F(JobsTest, ACallbackMaySubmitAJobWithoutDeadlock) {
    int stage = 0;
    SimpleBackgroundJob::run([] {},
                             [&] {
                                 stage = 1;
                                 SimpleBackgroundJob::run([] {}, [&] { stage = 2; });
                             });
    settle(4);
    EXPECT_EQ(stage, 2);
}

TEST(JobsLifecycleTest, JobsSubmittedBeforeTheProcessorStartsWaitForIt) {
    vtest::SceneHarness h;
    plat::ThreadPool pool(2);
    bool called = false;
    SimpleBackgroundJob::run([] {}, [&] { called = true; });
    EXPECT_EQ(SorvinBackgroundJobsProcessor::waitingCount(), 1u);
    auto* o = plat::SceneObject::create("Jobs");
    o->addComponent<SorvinBackgroundJobsProcessor>()->setThreadPool(&pool);
    o->addComponent<SorvinBackgroundJobsCallbackCaller>();
    EXPECT_EQ(SorvinBackgroundJobsCallbackCaller::Instance(),
              o->getComponent<SorvinBackgroundJobsCallbackCaller>());
    h.step();
    pool.waitIdle();
    h.step();
    EXPECT_TRUE(called);
    h.world().destroy(o);
    EXPECT_EQ(SorvinBackgroundJobsCallbackCaller::Instance(), nullptr);
    EXPECT_EQ(SorvinBackgroundJobsProcessor::backgroundProcessorInstance(), nullptr);
}

// A scene without a processor: the job does not wait for ever. At the next frame it fails, logged,
// and its callback runs once, on the main thread, without the work having run.
TEST(JobsLifecycleTest, AJobSubmittedWithNoProcessorInTheSceneFailsOnceOnTheNextFrame) {
    vtest::SceneHarness h;
    vtest::LogCapture logs;
    bool worked = false;
    int callbacks = 0;
    std::shared_ptr<SimpleBackgroundJob> job;
    job = SimpleBackgroundJob::run([&] { worked = true; },
                                   [&] {
                                       ++callbacks;
                                       EXPECT_TRUE(plat::isMainThread());
                                       EXPECT_TRUE(job->workFailed());
                                   });
    EXPECT_EQ(callbacks, 0) << "not within the submission";
    h.step();
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(job->isDone());
    EXPECT_TRUE(logs.contains("No SorvinBackgroundJobsProcessor in the scene: 1 background job(s)"));
    h.step(3);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(worked);
    EXPECT_EQ(SorvinBackgroundJobsProcessor::waitingCount(), 0u);

    // Many submissions in one frame share one check; a callback that submits again fails a frame later.
    int second = 0;
    for (int i = 0; i < 50; ++i)
        SimpleBackgroundJob::run([] {},
                                 [&] {
                                     if (++second == 50)
                                         SimpleBackgroundJob::run([] {}, [&] { second = 100; });
                                 });
    h.step();
    EXPECT_EQ(second, 50);
    h.step();
    EXPECT_EQ(second, 100);
}

// A processor without a callback caller would run the work and never call back: it fails the jobs
// instead of running them.
TEST(JobsLifecycleTest, WithNoCallbackCallerJobsFailInsteadOfWaitingForEver) {
    vtest::SceneHarness h;
    vtest::LogCapture logs;
    plat::ThreadPool pool(2);
    plat::SceneObject::create("Jobs")->addComponent<SorvinBackgroundJobsProcessor>()->setThreadPool(&pool);
    bool worked = false;
    int callbacks = 0;
    auto job = SimpleBackgroundJob::run([&] { worked = true; }, [&] { ++callbacks; });
    h.step();
    pool.waitIdle();
    h.step();
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(job->workFailed());
    EXPECT_FALSE(worked);
    EXPECT_TRUE(logs.contains("No SorvinBackgroundJobsCallbackCaller in the scene"));
    EXPECT_EQ(SorvinBackgroundJobsCallbackCaller::doneCount(), 0u);
}
