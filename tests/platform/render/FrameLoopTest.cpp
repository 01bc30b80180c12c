// The window's frame loop on a hand-moved clock: frames keep to the world's target frame rate,
// -1 leaves them unpaced, and the loop's end (frame count, close, screenshot) is as a window's.
#include "platform/render/FrameLoop.h"

#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for a window: every frame's drawing takes `work` seconds of the clock.
struct FakeWindow final : plat::FrameLoopHost {
    plat::ManualClock& clock;
    plat::World& world;
    double work = 0.005;
    int closeAtPoll = -1; // the poll that reports the window closed
    std::vector<double> frameStarts;
    int polls = 0, presents = 0, shotAtPresent = -1;
    std::function<void(int frame)> duringFrame;

    FakeWindow(plat::ManualClock& c, plat::World& w) : clock(c), world(w) {}
    bool pollEvents() override { return polls++ != closeAtPoll; }
    void beginFrame() override { frameStarts.push_back(clock.realtimeSeconds()); }
    void frameDrawn() override {
        if (duringFrame) duringFrame(static_cast<int>(frameStarts.size()) - 1);
        clock.advance(work);
    }
    void present() override { ++presents; }
    bool saveScreenshot(const std::filesystem::path&) override {
        shotAtPresent = presents;
        return true;
    }
    std::vector<double> intervals() const {
        std::vector<double> out;
        for (std::size_t i = 1; i < frameStarts.size(); ++i)
            out.push_back(frameStarts[i] - frameStarts[i - 1]);
        return out;
    }
};

struct FrameLoop : ::testing::Test {
    vtest::SceneHarness h;
    FakeWindow window{h.clock(), h.world()};
    std::vector<double> waits;
    int run(int frames, std::filesystem::path shot = {}) {
        plat::RunOptions options;
        options.frames = frames;
        options.screenshot = std::move(shot);
        return plat::runFrameLoop(h.world(), options, window, h.clock(), [this](double s) {
            waits.push_back(s);
            h.clock().advance(s);
        });
    }
};

TEST(FrameLoopPacing, FramesKeepToTheTargetRate) {
    struct Case {
        int target;
        double work;
        double interval;
    };
    const Case table[] = {
        {-1, 0.005, 0.005},                          // uncapped: as fast as frames are drawn
        {0, 0.005, 0.005},                           // no rate is no cap either
        {30, 0.005, 1.0 / 30},                       // capped
        {144, 0.001, 1.0 / 144}, {30, 0.050, 0.050}, // a cap never speeds up slow frames
    };
    for (const Case& c : table) {
        vtest::SceneHarness h;
        FakeWindow w(h.clock(), h.world());
        w.work = c.work;
        h.world().time().targetFrameRate = c.target;
        plat::RunOptions options;
        options.frames = 20;
        ASSERT_EQ(
            plat::runFrameLoop(h.world(), options, w, h.clock(), [&](double s) { h.clock().advance(s); }), 0);
        ASSERT_EQ(w.frameStarts.size(), 20u);
        for (double i : w.intervals())
            EXPECT_NEAR(i, c.interval, 1e-6) << "target " << c.target;
        // The world steps by the real time between frames.
        EXPECT_NEAR(h.world().time().unscaledDeltaTime, c.interval, 1e-6) << "target " << c.target;
    }
}

TEST_F(FrameLoop, ASlowFrameEarnsNoBurstAndTheTargetIsReadEveryFrame) {
    h.world().time().targetFrameRate = 30;
    window.duringFrame = [this](int frame) {
        if (frame == 5) h.clock().advance(0.2); // one long frame
        if (frame == 12) h.world().time().targetFrameRate = -1;
    };
    run(20);
    const std::vector<double> in = window.intervals();
    ASSERT_EQ(in.size(), 19u);
    EXPECT_NEAR(in[5], 0.205, 1e-6); // the long frame itself, not waited on after
    for (int i = 6; i <= 11; ++i)
        EXPECT_NEAR(in[static_cast<std::size_t>(i)], 1.0 / 30, 1e-6) << i;
    for (std::size_t i = 12; i < in.size(); ++i)
        EXPECT_NEAR(in[i], 0.005, 1e-6) << i; // the cap was lifted during frame 12
    for (double w : waits)
        EXPECT_GT(w, 0);
}

TEST_F(FrameLoop, EndsAfterItsFramesWithTheShotReadBeforePresenting) {
    EXPECT_EQ(run(4, "shot.png"), 0);
    EXPECT_EQ(window.frameStarts.size(), 4u);
    EXPECT_EQ(window.presents, 4);
    EXPECT_EQ(window.shotAtPresent, 3); // the fourth frame, before it was presented
    EXPECT_FALSE(h.world().quitRequested());
}

TEST_F(FrameLoop, ClosingTheWindowQuitsTheWorld) {
    window.closeAtPoll = 3;
    EXPECT_EQ(run(0, "shot.png"), 0);
    EXPECT_EQ(window.frameStarts.size(), 3u);
    EXPECT_TRUE(h.world().quitRequested());
    EXPECT_EQ(window.shotAtPresent, 3); // written after the loop, from the last frame
}

} // namespace
