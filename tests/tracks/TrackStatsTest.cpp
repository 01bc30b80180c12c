/*
 * Checks the figures computed for finished tracks and for a track still being recorded. Tracks are
 * laid along the equator with fixed distances and times, so the expected values can be worked out
 * by hand. The whole-track calculator is built on a list and asked for its figures directly. The
 * live computer collects points in a buffer, moves them into a history and has the history
 * measured by background jobs, so its tests must let frames and pool threads run before they read
 * those figures. Duration estimates also depend on stored preferences, which their fixture resets
 * around each test.
 */
#include "tracks/VL_UserParamsService.h"
#include "tracks/VL_UserTrackLiveStatsComputer.h"
#include "tracks/VL_UserTrackStatsComputer.h"

#include "engine/geo/VL_Location.h"
#include "engine/geo/VL_MesureUtils.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "platform/core/ThreadPool.h"
#include "platform/storage/Preferences.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using plat::DateTime;
using plat::DateTimeKind;
using plat::TimeSpan;

const DateTime kStart(2024, 6, 1, 8, 0, 0, 0, DateTimeKind::Utc);

// Points along the equator, `step` degrees of longitude and `dt` seconds apart.
std::shared_ptr<VL_LocationList> line(const std::vector<float>& altitudes, float step = 1e-3f,
                                      double dt = 10) {
    auto list = std::make_shared<VL_LocationList>();
    for (std::size_t i = 0; i < altitudes.size(); ++i)
        list->push_back(std::make_shared<VL_Location>(0.f, static_cast<float>(i) * step, altitudes[i],
                                                      kStart.addSeconds(static_cast<double>(i) * dt)));
    return list;
}

// Longitude step along the equator for a segment of `metres`.
float stepFor(float metres) {
    // Inverts arc length = radius * angle in radians. It fits only points on the equator, where
    // line() and fix() put them; at higher latitudes the same step of longitude covers less
    // ground.
    return metres / (VL_MesureUtils::kEarthRadius * VL_MesureUtils::kDeg2Rad);
}

TEST(VL_UserTrackStatsComputer, ElevationThresholdWalk) {
    struct Case {
        const char* what;
        std::vector<float> alt;
        float gain, loss;
        double upSeconds, downSeconds;
    };
    // A height counts once it differs from the anchor by more than 32 m, and the anchor then moves
    // there. For 1000, 1020, 1040, 1060 the 1020 is skipped, 1040 adds 40 m and 20 s, and 1060 is
    // only 20 m above the new anchor. For 1500, 1490, 1460, 1400 the losses are 40 m after 20 s
    // and 60 m after 10 s, giving -100 and 30 s.
    const Case table[] = {
        {"rises and falls of 30 m count nothing", {1000, 1030, 1000, 1030}, 0, 0, 0, 0},
        {"one step of 33 m counts", {1000, 1033}, 33, 0, 10, 0},
        {"exactly 32 m is not counted", {1000, 1032}, 0, 0, 0, 0},
        {"anchor moves 1000 -> 1040, 1060 skipped", {1000, 1020, 1040, 1060}, 40, 0, 20, 0},
        {"descent counts negative, time from the anchor", {1500, 1490, 1460, 1400}, 0, -100, 0, 30},
        {"climb then descent", {0, 50, 10}, 50, -40, 10, 10},
        {"one point", {1000}, 0, 0, 0, 0},
        {"no points", {}, 0, 0, 0, 0},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        VL_UserTrackStatsComputer stats(line(c.alt), false, true);
        // The starting values are ones no case expects, so an output that is left unwritten fails
        // the checks.
        float gain = -1, loss = 1;
        TimeSpan up{-1}, down{-1};
        stats.getTotalElevation(gain, loss, up, down);
        EXPECT_FLOAT_EQ(gain, c.gain);
        EXPECT_FLOAT_EQ(loss, c.loss);
        EXPECT_DOUBLE_EQ(up.totalSeconds(), c.upSeconds);
        EXPECT_DOUBLE_EQ(down.totalSeconds(), c.downSeconds);
    }
}

TEST(VL_UserTrackStatsComputer, Slopes) {
    const float d = 100.f;
    auto pts = line({1000, 1010, 1050, 1020, 1020}, stepFor(d));
    // This copies the location itself and not the pointer, so raising the altitude on the next
    // line leaves the fifth point at 1020. The last segment then climbs 10 m over 0 m, which would
    // divide by zero without a guard.
    pts->push_back(std::make_shared<VL_Location>(*pts->back())); // no distance
    pts->back()->altitude = 1030;
    VL_UserTrackStatsComputer stats(pts, false, true);
    const auto slopes = stats.getSlopes();
    ASSERT_EQ(slopes.size(), 5u);
    // The expected slope uses the measured distance, because the longitude step is rounded to
    // float and the segment may be up to 0.05 m off 100. A slope is rise over distance, here about
    // 0.1.
    const float dist = VL_MesureUtils::distanceBetweenLocations(*(*pts)[0], *(*pts)[1]);
    EXPECT_NEAR(dist, d, 0.05f);
    EXPECT_FLOAT_EQ(slopes[0].slope, 10.f / dist); // climbing 10 m
    EXPECT_EQ(slopes[1].slope, 0.f);               // a jump of 40 m counts as flat
    EXPECT_EQ(slopes[2].slope, 0.f);               // descending
    EXPECT_EQ(slopes[3].slope, 0.f);               // level
    EXPECT_EQ(slopes[4].slope, 0.f);               // zero distance
    EXPECT_EQ(slopes[4].distance, 0.f);
    EXPECT_FLOAT_EQ(slopes[1].distance, dist);
}

// Resets the preferences before and after each test, so a walking speed set by one does not reach
// the next. The folder is declared before the harness and therefore outlives it.
struct PrefsTest : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    void SetUp() override { plat::Preferences::resetForTests(); }
    void TearDown() override { plat::Preferences::resetForTests(); }
};

TEST_F(PrefsTest, DurationEstimates) {
    plat::SceneObject::create("Params")->addComponent<VL_UserParamsService>();
    // One frame lets the new service start before any estimate asks it for speeds.
    h.step();
    struct Case {
        const char* what;
        std::shared_ptr<VL_LocationList> points;
        bool prefs;
        double seconds;
    };
    // The point counts are one above the segment counts: 61 points make 60 segments of 100 m, or 6
    // km, and 51 make 5 km.
    std::vector<float> flat6(61, 1000.f), flat5(51, 1000.f), climb;
    for (int i = 0; i <= 10; ++i)
        climb.push_back(1000.f + 30.f * static_cast<float>(i));
    // The fixed speeds give 6000 m in 1000 s, which is 6 m/s. The climb is 300 m at 400 m/h, so
    // 0.75 h or 2700 s; the walking time for its 1 km is not added on top.
    const Case table[] = {
        {"flat 6 km, fixed speeds", line(flat6, stepFor(100)), false, 1000},
        {"flat 5 km at 5 km/h", line(flat5, stepFor(100)), true, 3600},
        {"ten 100 m segments climbing 30 m at 400 m/h", line(climb, stepFor(100)), true, 2700},
        {"one point", line({1000}), true, 0},
        {"no points", line({}), false, 0},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        VL_UserTrackStatsComputer stats(c.points, false, true);
        EXPECT_NEAR(stats.getDurationEstimationWithSlope(c.prefs).totalSeconds(), c.seconds,
                    c.seconds * 1e-3 + 1e-9);
    }
    // A changed preference is seen from the next frame on.
    plat::Preferences::setFloat("UserWalkSpeed", 10.f);
    h.step();
    EXPECT_EQ(VL_UserParamsService::currentWalkSpeed(), 10.f);
    VL_UserTrackStatsComputer stats(line(flat5, stepFor(100)), false, true);
    // Twice the walking speed halves the 3600 s of the table's 5 km case.
    EXPECT_NEAR(stats.getDurationEstimationWithSlope(true).totalSeconds(), 1800, 2);
    EXPECT_EQ(stats.getDurationEstimationWithSlope(400.f, 0.f).ticks, 0); // no speed, no estimate
}

TEST(VL_UserTrackStatsComputer, WholeTrackFigures) {
    // Same instant, same place: the average speed is not a number (shown unguarded by this calculator).
    auto still = std::make_shared<VL_LocationList>();
    for (int i = 0; i < 3; ++i)
        still->push_back(std::make_shared<VL_Location>(45.f, 6.f, 1000.f, kStart));
    // No distance over no time is 0 / 0, which gives NaN in floating point. The live computer
    // returns 0 for a single point instead.
    EXPECT_TRUE(std::isnan(VL_UserTrackStatsComputer(still, false, true).getAverageSpeed()));

    auto pts = line({1500, 1200, 1300, 1250}, stepFor(100), 20);
    // Four points make three segments of 100 m and 20 s, so 300 m in 60 s, and the average speed
    // comes out in metres per second.
    VL_UserTrackStatsComputer stats(pts, false, true);
    EXPECT_EQ(stats.getMaxAlt(), 1500.f); // the first point is the highest
    EXPECT_EQ(stats.getMinAlt(), 1200.f);
    EXPECT_DOUBLE_EQ(stats.getTotalDuration().totalSeconds(), 60);
    EXPECT_NEAR(stats.getTotalDistance(), 300.f, 0.1f);
    EXPECT_NEAR(stats.getAverageSpeed(), 5.f, 0.01f);

    // Tracks of 0, 1 and 2 points, smoothed or not: every figure is finite or 0, nothing is read
    // past the list.
    for (std::size_t n : {0u, 1u, 2u}) {
        for (bool filter : {false, true}) {
            std::vector<float> alt(n, 1000.f);
            VL_UserTrackStatsComputer s(line(alt, 0.f), filter, true);
            EXPECT_EQ(s.getTotalDistance(), 0.f);
            EXPECT_EQ(s.getMaxAlt(), n ? 1000.f : 0.f);
            EXPECT_EQ(s.getSlopes().size(), n > 1 ? n - 1 : 0u);
            // These are left unset on purpose of the check: getTotalElevation has to write the
            // gain even when the list is empty.
            float g, l;
            TimeSpan u, d;
            s.getTotalElevation(g, l, u, d);
            EXPECT_EQ(g, 0.f);
        }
    }
    // A null list behaves like an empty one, and FilteredTrackPoints still returns a reference to
    // a valid, empty list.
    VL_UserTrackStatsComputer none(nullptr, true, true);
    EXPECT_EQ(none.getTotalDuration().ticks, 0);
    EXPECT_TRUE(none.FilteredTrackPoints().empty());
}

TEST(VL_UserTrackStatsComputer, SmoothedListIsMadeOnceAndKept) {
    std::vector<float> alt(30, 1000.f);
    auto pts = line(alt);
    VL_UserTrackStatsComputer smoothed(pts, true, true);
    // The address is kept because the test is about identity: a second call must return the same
    // list and not an equal one made anew.
    const VL_LocationList* first = &smoothed.FilteredTrackPoints();
    EXPECT_NE(first, pts.get());
    pts->push_back(std::make_shared<VL_Location>(1.f, 1.f, 1.f, kStart)); // not seen afterwards
    EXPECT_EQ(&smoothed.FilteredTrackPoints(), first);
    EXPECT_EQ(first->size(), 30u);
    // Smoothing needs both flags. With either one false the calculator hands out the caller's own
    // list, so points added later do show up there.
    VL_UserTrackStatsComputer off(pts, true, false);
    EXPECT_EQ(&off.FilteredTrackPoints(), pts.get());
    VL_UserTrackStatsComputer raw(pts, false, true);
    EXPECT_EQ(&raw.FilteredTrackPoints(), pts.get());
}

// A map-scene stand-in for the history jobs: the processor with its own pool and the callback caller.
struct LiveStatsTest : ::testing::Test {
    vtest::SceneHarness h;
    // Declared after the harness, so the pool is destroyed first while the processor in the scene
    // still points to it. TearDown therefore has to drain the jobs before that happens.
    plat::ThreadPool pool{4};
    void SetUp() override {
        auto* o = plat::SceneObject::create("Jobs");
        o->addComponent<SorvinBackgroundJobsProcessor>()->setThreadPool(&pool);
        o->addComponent<SorvinBackgroundJobsCallbackCaller>();
    }
    void TearDown() override {
        settle();
        pool.waitIdle();
    }
    // Frames and waits alternate because work passes between the main thread and the pool. Several
    // rounds let a finished job lead to another, and the last step gives the callbacks of the
    // final wait a frame to run in.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            h.step();
            pool.waitIdle();
        }
        h.step();
    }
};

// Fix i lies 10 m and 5 s after the one before it, so the horizontal speed is 2 m/s throughout.
std::shared_ptr<VL_Location> fix(int i, float alt = 1000.f) {
    return std::make_shared<VL_Location>(0.f, static_cast<float>(i) * stepFor(10), alt,
                                         kStart.addSeconds(static_cast<double>(i) * 5));
}

TEST_F(LiveStatsTest, EmptyAndSinglePoint) {
    VL_UserTrackLiveStatsComputer live;
    {
        // The capture lasts for this block only, where asking an empty computer for its last
        // location returns null and logs a message.
        vtest::LogCapture log;
        EXPECT_EQ(live.getLastLocation(), nullptr);
        EXPECT_TRUE(log.contains("No Location available"));
        EXPECT_EQ(live.getLastAltitude(), 0.f);
    }
    EXPECT_EQ(live.getAverageSpeed(), 0.f);
    EXPECT_EQ(live.getInstantSpeed(SpeedType::horizontal), 0.f);
    live.addPoint(fix(0, 1234.f));
    EXPECT_EQ(live.getAverageSpeed(), 0.f);
    EXPECT_EQ(live.getInstantSpeed(SpeedType::horizontal), 0.f);
    EXPECT_EQ(live.getInstantSpeed(SpeedType::vertical), 0.f);
    EXPECT_EQ(live.getAverageElevationGainSpeed(), 0.f);
    EXPECT_EQ(live.getLastAltitude(), 1234.f);
    EXPECT_EQ(VL_UserTrackLiveStatsComputer::NaNCorrection(std::nanf("")), 0.f);
    // Only NaN is replaced by 0; infinity passes through unchanged.
    EXPECT_TRUE(std::isinf(VL_UserTrackLiveStatsComputer::NaNCorrection(INFINITY)));
    EXPECT_EQ(VL_UserTrackLiveStatsComputer::elapsedTimeSinceStart({}).ticks, 0);
}

TEST_F(LiveStatsTest, BufferMovesIntoTheHistory) {
    VL_UserTrackLiveStatsComputer live;
    auto recorded = std::make_shared<VL_LocationList>();
    live.setPoints(recorded);
    for (int i = 0; i < 41; ++i) {
        live.addPoint(fix(i, 1000.f + static_cast<float>(i)));
        // The buffer grows from 1 to 40, and the 41st point moves all 41 into the history, which
        // leaves it empty: (40 + 1) % 41 = 0.
        EXPECT_EQ(live.trackpointBuffer().size(), static_cast<std::size_t>(i + 1) % 41);
    }
    EXPECT_TRUE(recorded->empty()); // the caller's list is never changed
    ASSERT_EQ(live.trackPointHistory()->size(), 41u);
    // Right after the move the instant speed still uses the last 10 points: 10 m per 5 s.
    EXPECT_NEAR(live.getInstantSpeed(SpeedType::horizontal), 2.f, 1e-3f);
    EXPECT_NEAR(live.getInstantSpeed(SpeedType::vertical), 0.2f, 1e-4f);
    const auto last = live.getLastTrackPoints(10);
    ASSERT_EQ(last.size(), 10u);
    EXPECT_EQ(last.back(), live.trackPointHistory()->back());

    // The history is measured in the background, so its figures can be read only after the jobs
    // have finished.
    settle();
    EXPECT_EQ(live.pendingHistoryJobs(), 0);
    const float whole =
        VL_UserTrackLiveStatsComputer::measure(live.trackPointHistory(), true, true).totalDistance;
    EXPECT_NEAR(live.historyFigures().totalDistance, whole, 1e-3f);
    EXPECT_NEAR(whole, 400.f, 0.5f); // smoothing keeps both ends of a straight line
    // The buffer keeps its last figures until the next point (briefly counted twice).
    EXPECT_GT(live.getTotalDistance(), whole);
    live.addPoint(fix(41));
    // The new point starts a fresh buffer, and the 10 m between the last history point and this
    // one are not counted. The speed likewise stays at 400 m over 200 s, although the new fix is
    // dated 205 s.
    EXPECT_NEAR(live.getTotalDistance(), whole, 1e-3f); // a one-point buffer has no distance
    EXPECT_NEAR(live.getAverageSpeed(), 2.f, 1e-3f);
    EXPECT_EQ(live.getLastLocation()->lng, fix(41)->lng);
}

TEST_F(LiveStatsTest, NewerHistoryWins) {
    VL_UserTrackLiveStatsComputer live;
    for (int round = 0; round < 20; ++round) {
        auto big = std::make_shared<VL_LocationList>();
        for (int i = 0; i < 5000; ++i)
            big->push_back(fix(i));
        auto small = std::make_shared<VL_LocationList>();
        for (int i = 0; i < 3; ++i)
            small->push_back(fix(i));
        // Both lists are handed over without a frame in between, so the job for 5000 points can
        // finish after the one for 3. Its late result must not replace the newer one: 2 segments
        // of 10 m give 20 m, against 49,990 m for the long list. Thread timing varies, hence the
        // 20 rounds.
        live.setPoints(big);
        live.setPoints(small);
        settle();
        ASSERT_NEAR(live.historyFigures().totalDistance, 20.f, 0.05f) << round;
    }
}

} // namespace
