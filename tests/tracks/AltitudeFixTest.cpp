/*
 * Sends a track's points to an elevation service and checks how the answer changes their
 * altitudes. Each case starts the asynchronous fix, runs a frame so that the request reaches the
 * fake backend, checks the request, answers or fails it, and then settles before looking at
 * callbacks and altitudes. Exactly one of the two callbacks must run, and a failed answer must
 * leave every altitude as it was. An empty track succeeds without any request.
 */
#include "tracks/VL_UserTrack.h"

#include "engine/geo/VL_Location.h"
#include "platform/net/HostSettings.h"
#include "tests/engine/net/TransportFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct AltitudeFixTest : vtest::TransportFixture {
    std::string url;
    void SetUp() override {
        TransportFixture::SetUp();
        url = plat::HostSettings::shared().baseUrl(plat::HostRole::Terrain) + "/terrainserver/elevations";
    }
};

std::shared_ptr<VL_LocationList> trackAt(std::initializer_list<float> altitudes) {
    auto list = std::make_shared<VL_LocationList>();
    float i = 0;
    for (float a : altitudes) {
        // Successive points lie one degree further north and west, so the request body shows
        // whether their order is kept.
        list->push_back(std::make_shared<VL_Location>(45.1234567f + i, -6.5f - i, a, plat::DateTime()));
        i += 1;
    }
    return list;
}

TEST_F(AltitudeFixTest, AnswersAndFaults) {
    struct Case {
        const char* what;
        bool onlyUnder;
        long status;
        std::string body;
        bool connectionFails;
        bool success;
        float alt0, alt1;
    };
    // Both points start at 1000 m. With onlyUnder, 1200.5 lifts the first point, but 900 lies
    // below the second, which keeps its 1000.
    const Case table[] = {
        {"every point takes its elevation", false, 200, "[1200.5, 900]", false, true, 1200.5f, 900.f},
        {"only points under the terrain", true, 200, "[1200.5, 900]", false, true, 1200.5f, 1000.f},
        {"server error", false, 500, "[1,2]", false, false, 1000.f, 1000.f},
        {"no connection", false, 0, "", true, false, 1000.f, 1000.f},
        {"too few elevations", false, 200, "[1200]", false, false, 1000.f, 1000.f},
        {"too many elevations", false, 200, "[1,2,3]", false, false, 1000.f, 1000.f},
        {"not an array", false, 200, "{\"a\":1}", false, false, 1000.f, 1000.f},
        {"truncated", false, 200, "[1200, 9", false, false, 1000.f, 1000.f},
        {"not numbers", false, 200, "[null, \"5\"]", false, false, 1000.f, 1000.f},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        VL_UserTrack track;
        track.TrackPoints = trackAt({1000.f, 1000.f});
        int ok = 0, failed = 0;
        track.fixAltitudesAsync([&] { ++ok; }, [&] { ++failed; }, c.onlyUnder);
        frame();
        auto e = backend->find(url);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->sent.method, "POST");
        const std::string body(e->sent.body->begin(), e->sent.body->end());
        // Six decimals of the stored float (45.1234567f is 45.1234550...).
        EXPECT_EQ(body, "45.123455,-6.500000;46.123455,-7.500000");
        if (c.connectionFails)
            e->failConnection("refused");
        else
            e->answer(c.status, c.body, "application/json");
        settle();
        EXPECT_EQ(ok, c.success ? 1 : 0);
        EXPECT_EQ(failed, c.success ? 0 : 1);
        EXPECT_EQ((*track.TrackPoints)[0]->altitude, c.alt0);
        EXPECT_EQ((*track.TrackPoints)[1]->altitude, c.alt1);
        // Drops this case's exchange, so the next find(url) cannot return a request that has
        // already been answered.
        backend->exchanges.clear();
    }
}

TEST_F(AltitudeFixTest, NoPointsNoRequest) {
    VL_UserTrack track;
    int ok = 0;
    // Success is reported even though nothing is sent; the failure callback may be null here.
    track.fixAltitudesAsync([&] { ++ok; }, nullptr, false);
    frame();
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(backend->exchanges.empty());
}

} // namespace
