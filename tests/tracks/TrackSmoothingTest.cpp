#include "tracks/Vallora_trackfilteringTools.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/geo/VL_Location.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using plat::DateTime;
using plat::DateTimeKind;

const DateTime kStart(2024, 6, 1, 8, 0, 0, 0, DateTimeKind::Utc);

// n points one second apart, each coordinate distinct so medians can be traced to their inputs.
std::shared_ptr<VL_LocationList> track(std::size_t n) {
    auto list = std::make_shared<VL_LocationList>();
    for (std::size_t i = 0; i < n; ++i) {
        const float f = static_cast<float>(i);
        list->push_back(std::make_shared<VL_Location>(45.f + f * 1e-4f, 6.f + f * 1e-4f, 1000.f + f, 10.f,
                                                      3.f, 4.f, kStart.addSeconds(f)));
    }
    return list;
}

// The track keeps its length and both ends: this replaces the shorter outputs of the original
// filter on purpose (30 points give 30, not 24; 10 give 10 and 3 give 3, not their first 6 and 2),
// so smoothed lengths, lines and replays reach the last fix.
TEST(Vallora_trackfilteringTools, LengthsAndKeptEnds) {
    for (std::size_t n : {0u, 1u, 2u, 3u, 10u, 12u, 13u, 30u, 14999u}) {
        SCOPED_TRACE(n);
        auto in = track(n);
        auto out = Vallora_trackfilteringTools::getSmoothedTrack(in, 10, true);
        ASSERT_TRUE(out);
        EXPECT_NE(out, in); // a new list whenever the filter runs
        ASSERT_EQ(out->size(), n);
        const std::size_t medians = n > 12 ? n - 12 : 0;
        for (std::size_t i = 0; i < n; ++i) {
            const bool kept = medians == 0 || i <= 5 || i >= n - 6;
            if (kept) {
                EXPECT_EQ((*out)[i], (*in)[i]) << i; // the same record
            } else {
                // Window of input points i - 2 .. i + 2 (i + 4 .. i + 8 for output i + 6), dated like i.
                const VL_Location& m = *(*out)[i];
                EXPECT_EQ(m.dateTime, (*in)[i]->dateTime) << i;
                EXPECT_EQ(m.altitude, (*in)[i]->altitude) << i;
                EXPECT_EQ(m.lat, (*in)[i]->lat) << i;
                EXPECT_EQ(m.bearing, 0.f);
                EXPECT_EQ(m.verticalAccuracy, 0.f);
                EXPECT_EQ(m.horizontalAccuracy, 0.f);
            }
        }
    }
}

TEST(Vallora_trackfilteringTools, MedianTakesEachCoordinateApart) {
    auto in = track(13); // one median point, output index 6, window 4..8
    const float lat[] = {5, 1, 4, 2, 3}, lng[] = {9, 7, 8, 6, 10}, alt[] = {100, 500, 200, 400, 300};
    for (std::size_t k = 0; k < 5; ++k) {
        (*in)[4 + k]->lat = lat[k];
        (*in)[4 + k]->lng = lng[k];
        (*in)[4 + k]->altitude = alt[k];
    }
    const VL_LocationList before = *in;
    auto out = Vallora_trackfilteringTools::medianFilterSimpleSort(*in, 5);
    ASSERT_EQ(out->size(), 13u);
    const VL_Location& m = *(*out)[6];
    EXPECT_EQ(m.lat, 3.f);        // from input 8
    EXPECT_EQ(m.lng, 8.f);        // from input 6
    EXPECT_EQ(m.altitude, 300.f); // from input 8
    EXPECT_EQ(m.dateTime, (*in)[6]->dateTime);
    EXPECT_EQ(*in, before); // input untouched
    EXPECT_EQ((*in)[4]->lat, 5.f);
}

TEST(Vallora_trackfilteringTools, SameListWhenTheFilterDoesNotRun) {
    auto big = track(15000);
    EXPECT_EQ(Vallora_trackfilteringTools::getSmoothedTrack(big, 10, true), big);
    auto small = track(30);
    EXPECT_EQ(Vallora_trackfilteringTools::getSmoothedTrack(small, 10, false), small);
    EXPECT_EQ(Vallora_trackfilteringTools::getSmoothedTrack(nullptr, 10, true), nullptr);
    // Windows below 2 give w = 0: nothing to take a median of, the list comes back whole.
    auto whole = Vallora_trackfilteringTools::getSmoothedTrack(small, 1, true);
    EXPECT_NE(whole, small);
    EXPECT_EQ(*whole, *small);
    EXPECT_EQ(*Vallora_trackfilteringTools::medianFilterSimpleSort(*small, -3), *small);
}

TEST(Vallora_trackfilteringTools, NullEntriesAreNeverRead) {
    auto in = track(20);
    (*in)[7] = nullptr;
    auto out = Vallora_trackfilteringTools::medianFilterSimpleSort(*in, 5);
    EXPECT_EQ(*out, *in);
}

} // namespace
