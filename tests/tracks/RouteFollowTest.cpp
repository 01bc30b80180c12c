// The route follower: its estimate over scripted recordings, and the service on the map scene with
// fixes arriving while its jobs run.
#include "tests/tracks/RecordingFixture.h"

#include "engine/geo/VL_Location.h"
#include "engine/geo/VL_MesureUtils.h"
#include "platform/net/WebClient.h"
#include "tests/support/net/LoopbackHttpServer.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_RouteFollowService.h"
#include "tracks/VL_TrackRecorderService.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using State = VL_RouteFollowService::FollowState;

constexpr float kStep = 0.0018f; // about 200 m of latitude
constexpr float kEast = 0.0006f; // about 46 m of longitude here

VL_LocationList northLine(int n, float lat0 = 45.9f, float lng = 6.87f) {
    VL_LocationList out;
    for (int i = 0; i < n; ++i)
        out.push_back(std::make_shared<VL_Location>(lat0 + kStep * static_cast<float>(i), lng,
                                                    1000.f + 10.f * static_cast<float>(i)));
    return out;
}

// Out north along one line, back south along a parallel one ~46 m east.
VL_LocationList outAndBack(int half) {
    VL_LocationList out = northLine(half);
    for (int j = 0; j < half; ++j)
        out.push_back(std::make_shared<VL_Location>(45.9f + kStep * static_cast<float>(half - 1 - j),
                                                    6.87f + kEast, 1000.f));
    return out;
}

float distanceFrom(const VL_LocationList& r, int k) {
    float d = 0;
    for (std::size_t i = static_cast<std::size_t>(k); i + 1 < r.size(); ++i)
        d += VL_MesureUtils::distanceBetweenLocations(*r[i], *r[i + 1]);
    return d;
}

struct At {
    float lat, lng;
};
At on(const VL_LocationList& r, int i, float east = 0) {
    return {r[static_cast<std::size_t>(i)]->lat, r[static_cast<std::size_t>(i)]->lng + east};
}

TEST(RouteFollower, EstimatesOverScriptedRecordings) {
    const VL_LocationList straight = northLine(40), twice = outAndBack(30);
    VL_LocationList second(straight.begin() + 10, straight.end()); // starts where the user is
    struct Case {
        const char* what;
        const VL_LocationList* route;
        std::vector<At> walk;
        std::vector<int> expected;                  // estimate after each fix
        const VL_LocationList* nextRoute = nullptr; // followed from fix `switchAt` on
        std::size_t switchAt = 0;
    };
    const Case table[] = {
        {"start 2 km from the start, near point 10", &straight, {on(straight, 10, kEast)}, {10}},
        {"start at point 0: the placement stays pending",
         &straight,
         {on(straight, 0), on(straight, 0, 1e-5f)},
         {0, 0}},
        {"a route passing twice: only forward inside the validated window",
         &twice,
         {on(twice, 5), on(twice, 6), on(twice, 7), on(twice, 6), on(twice, 5)},
         {5, 6, 7, 7, 7}},
        {"300 m away: nothing moves until back near the last validated point",
         &straight,
         {on(straight, 10, kEast), on(straight, 10, 10 * kEast), on(straight, 11, 10 * kEast),
          on(straight, 12)},
         {10, 10, 10, 12}},
        {"a second route starts from its own first placement",
         &straight,
         {on(straight, 10, kEast), on(straight, 10, kEast), on(straight, 15)},
         {10, 0, 5},
         &second,
         1},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        State s;
        VL_LocationList history;
        const VL_LocationList* route = c.route;
        for (std::size_t i = 0; i < c.walk.size(); ++i) {
            if (c.nextRoute && i == c.switchAt) {
                route = c.nextRoute;
                s.estimatedRoutePositionID = s.lastValidRoutePointID = s.lastValidationTrackPointID = 0;
                history.clear();
            }
            history.push_back(std::make_shared<VL_Location>(c.walk[i].lat, c.walk[i].lng, 1000.f));
            const State before = s;
            VL_RouteFollowService::estimatePosition(*route, history, history.back().get(), s);
            EXPECT_EQ(s.estimatedRoutePositionID, c.expected[i]) << "after fix " << i;
            EXPECT_GE(s.estimatedRoutePositionID, before.estimatedRoutePositionID) << "after fix " << i;
            EXPECT_NEAR(s.RemainingDistance, distanceFrom(*route, s.estimatedRoutePositionID), 1.f)
                << "after fix " << i;
        }
    }
    // Without a last location nothing is estimated.
    State s;
    s.RemainingDistance = 7;
    VL_RouteFollowService::estimatePosition(straight, {}, nullptr, s);
    EXPECT_EQ(s.RemainingDistance, 7.f);
    // The remaining climb of a straight climbing route: 10 m a point.
    State c;
    VL_LocationList h{std::make_shared<VL_Location>(on(straight, 10).lat, on(straight, 10).lng, 0.f)};
    VL_RouteFollowService::estimatePosition(straight, h, h[0].get(), c);
    EXPECT_NEAR(c.RemainingElevation, 290.f, 40.f); // counted above the 32 m threshold
}

TEST(RouteFollower, RemainingTime) {
    struct Case {
        float distance, elevation, speed;
        double seconds;
    };
    for (const Case c : {Case{1000, 0, 0, 86400},  // speed 0 with distance left: capped at a day
                         Case{0, 0, 0, 0},         // no distance, no speed: 0, not NaN
                         Case{1000, 600, 1, 4600}, // 1000 s of walking plus an hour of climb
                         Case{500000, 0, 1, 86400}}) {
        EXPECT_NEAR(VL_RouteFollowService::remainingTimeFor(c.distance, c.elevation, c.speed).totalSeconds(),
                    c.seconds, 0.01)
            << c.distance << " m, " << c.elevation << " m up at " << c.speed << " m/s";
    }
}

// The follower's jobs run while fixes keep arriving; each job works on its own snapshot and its
// figures land on the main thread (the thread-sanitizer pass checks the handover).
TEST(RouteFollower, FollowsWhileRecording) {
    vtest::RecordingScene scene;
    VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
    VL_RouteFollowService* follow = VL_RouteFollowService::Instance();
    EXPECT_EQ(follow->RemainingDistance(), 0.f);
    rec->startNewRecord(nullptr, nullptr);
    // The walk goes north from 45.9 at 1.5 m/s; the route starts 2 km south of it.
    auto route = std::make_shared<VL_UserTrack>(std::make_shared<VL_LocationList>(northLine(40, 45.882f)));
    follow->startRouteFollow(route);
    EXPECT_TRUE(follow->isInFollowMode());
    ASSERT_NE(follow->RouteKaltoLine.get(), nullptr);
    scene.advance(2);
    const int placed = follow->state.estimatedRoutePositionID;
    EXPECT_EQ(placed, 10);
    const float left = follow->RemainingDistance();
    EXPECT_NEAR(left, distanceFrom(*route->TrackPoints, 10), 1.f);
    scene.advance(300); // 450 m further north: past two more route points
    EXPECT_GT(follow->jobsStarted(), 100);
    EXPECT_GE(follow->state.estimatedRoutePositionID, placed + 1);
    EXPECT_LT(follow->RemainingDistance(), left);
    EXPECT_GT(follow->RemainingTime().totalSeconds(), 0.0);
    EXPECT_LE(follow->RemainingTime().totalSeconds(), 86400.0);
    // A second route in the same run: its own placement.
    auto other = std::make_shared<VL_UserTrack>(
        std::make_shared<VL_LocationList>(northLine(20, 45.9f - 5 * kStep, 6.8701f)));
    follow->startRouteFollow(other);
    EXPECT_EQ(follow->state.estimatedRoutePositionID, 0);
    scene.advance(2);
    EXPECT_GE(follow->state.estimatedRoutePositionID, 6);
    EXPECT_LE(follow->state.estimatedRoutePositionID, 8);
    rec->stopRecord(false);
    EXPECT_FALSE(follow->isInFollowMode());
    EXPECT_EQ(follow->RouteKaltoLine.get(), nullptr);
    // The figures keep their last values after the follow.
    EXPECT_GT(follow->RemainingDistance(), 0.f);
}

// The test route: downloaded, kept in the cache folder, then a record with the default activity
// follows it.
TEST(RouteFollower, TestRouteFromItsAddress) {
    vtest::LoopbackHttpServer server;
    vtest::HttpReply gpx;
    gpx.contentType = "application/gpx+xml";
    gpx.body =
        R"(<?xml version="1.0"?><gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>)"
        R"(<trkpt lat="45.90" lon="6.87"><ele>1000</ele></trkpt><trkpt lat="45.91" lon="6.87"><ele>1100</ele></trkpt>)"
        R"(<trkpt lat="45.92" lon="6.87"><ele>1200</ele></trkpt></trkseg></trk></gpx>)";
    server.route("GET", "/fakeroute.gpx", gpx);
    vtest::RecordingScene scene;
    VL_RouteFollowService* follow = VL_RouteFollowService::Instance();
    follow->debugGPXUrl = server.url("/fakeroute.gpx");
    follow->loadDebugRoute();
    for (int i = 0; i < 200 && !follow->isInFollowMode(); ++i) {
        plat::WebClient::shared().waitForCompletion(std::chrono::milliseconds(20));
        scene.advance(0.05, 0.05f);
    }
    ASSERT_TRUE(follow->isInFollowMode());
    EXPECT_EQ(follow->route->TrackPoints->size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(scene.folder.path() / "cache" / "fakeroute.gpx"));
    VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
    EXPECT_TRUE(rec->isRecording);
    ASSERT_NE(rec->currentActivityType, nullptr);
    EXPECT_EQ(rec->currentActivityType, VL_ActivityTypeService::Instance()->getDefaultActivity());
}

} // namespace
