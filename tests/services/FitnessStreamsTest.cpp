// The fitness service's answers read as the app reads them: streams to a track, the activity list,
// and the token answer's "errors".
#include "engine/geo/VL_Location.h"
#include "services/StravaActivity.h"
#include "tracks/VL_UserTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// The activity that the stream tests convert with. Its start date is the zero point for the time
// stream's second offsets, and its name and description must turn up on the track. The parse
// result is dereferenced unchecked, so the literal has to stay a valid date.
StravaActivity morningRun() {
    StravaActivity a;
    a.name = "Morning run";
    a.description = "to the col";
    a.id = "31";
    a.startDate = *plat::DateTime::parse("2026-05-01T07:00:00Z", plat::DateParseStyle::RoundtripKind);
    return a;
}

// The three streams have three entries each and are bare JSON objects. A test adds the brackets
// and commas itself, which lets it join them in any order or leave one out.
const std::string kLatLng =
    R"({"type":"latlng","data":[[45.9,6.8],[45.91,6.81],[45.92,6.82]],"original_size":3})";
const std::string kTime = R"({"type":"time","data":[0,30,75],"original_size":3})";
const std::string kAltitude = R"({"type":"altitude","data":[1000.5,1010,1021.25],"original_size":3})";

// One track point flattened to plain values, with its time as absolute ticks. The defaulted
// equality compares the floats exactly, which holds here because each order parses the same number
// texts.
struct Point {
    float lat, lng, alt;
    std::int64_t ticks;
    friend bool operator==(const Point&, const Point&) = default;
};

// Converts a body and copies the track out point by point. A failed conversion is recorded as a
// test failure and gives an empty vector, so callers check the size before they index into the
// result.
std::vector<Point> pointsOf(const std::string& body) {
    auto track = StravaActivity::ActivityStreamToUserTrack(morningRun(), body);
    EXPECT_TRUE(track) << track.error().message;
    std::vector<Point> out;
    if (!track) return out;
    for (const auto& p : *(*track)->TrackPoints)
        out.push_back({p->lat, p->lng, p->altitude, p->dateTime.ticks()});
    return out;
}

TEST(FitnessStreams, AnyOrderOfTheThreeStreamsGivesTheSameTrack) {
    std::array<const std::string*, 3> order{&kAltitude, &kLatLng, &kTime};
    // next_permutation reaches all six orders only if it starts from the ascending one, hence the
    // sort. The pointers are what is sorted, so which stream comes first is of no importance.
    std::sort(order.begin(), order.end());
    const auto expectedStart = morningRun().startDate;
    std::vector<Point> first;
    do {
        const std::string body = "[" + *order[0] + "," + *order[1] + "," + *order[2] + "]";
        const auto points = pointsOf(body);
        // The first order becomes the reference and is checked against the literal values. The
        // five later ones only have to equal it. The size assertion comes before the indexing
        // because an empty result would make it read out of bounds.
        if (first.empty()) {
            first = points;
            ASSERT_EQ(points.size(), 3u);
            EXPECT_FLOAT_EQ(points[1].lat, 45.91f);
            EXPECT_FLOAT_EQ(points[1].lng, 6.81f);
            EXPECT_FLOAT_EQ(points[2].alt, 1021.25f);
            EXPECT_EQ(points[0].ticks, expectedStart.ticks());
            // Time entries are seconds after the activity's start, so the offset 75 puts the last
            // point at 07:01:15.
            EXPECT_EQ(points[2].ticks, expectedStart.addSeconds(75).ticks());
        }
        EXPECT_EQ(points, first) << body;
    } while (std::next_permutation(order.begin(), order.end()));

    // Positions and times are enough for a track. This body has no altitude stream and must still
    // convert, with the activity's texts carried over.
    auto track = StravaActivity::ActivityStreamToUserTrack(morningRun(), "[" + kLatLng + "," + kTime + "]");
    ASSERT_TRUE(track);
    EXPECT_EQ((*track)->TrackName, "Morning run");
    EXPECT_EQ((*track)->TrackDescription, "to the col");
    EXPECT_TRUE((*track)->isStrava);
}

TEST(FitnessStreams, PointCountAndMissingStreams) {
    struct Case {
        const char* what;
        std::string body;
        int points; // -1: no track
    };
    // The point count is the smallest of the limits present. Three positions with original_size 2
    // give 2, two positions with original_size 50 give 2 even beside three times, and three
    // positions with one time give 1. Without usable positions there is no track at all, whatever
    // the other streams hold.
    const Case cases[] = {
        {"original_size below the data",
         R"([{"type":"latlng","data":[[1,2],[3,4],[5,6]],"original_size":2}])", 2},
        {"original_size above the data (no invented points)",
         R"([{"type":"latlng","data":[[1,2],[3,4]],"original_size":50},{"type":"time","data":[0,1,2]}])", 2},
        {"a shorter time stream bounds the count",
         R"([{"type":"latlng","data":[[1,2],[3,4],[5,6]],"original_size":3},{"type":"time","data":[0]}])", 1},
        {"no latlng stream: another stream is not read as coordinates",
         R"([{"type":"time","data":[0,1],"original_size":2},{"type":"altitude","data":[5,6]}])", -1},
        {"latlng of single numbers", R"([{"type":"latlng","data":[1,2],"original_size":2}])", -1},
        {"the later stream of a type wins",
         R"([{"type":"latlng","data":[[1,2]],"original_size":9},{"type":"latlng","data":[[3,4],[5,6]]}])", 2},
        {"holes in the positions are skipped",
         R"([{"type":"latlng","data":[[1,2],null,[5,6]],"original_size":3}])", 2},
        {"empty answer", "[]", -1},
        {"not JSON", "[{", -1},
        {"an object", R"({"message":"Record Not Found"})", -1},
    };
    for (const Case& c : cases) {
        auto track = StravaActivity::ActivityStreamToUserTrack(morningRun(), c.body);
        // Failing cases stop here, because the checks below dereference the track.
        if (c.points < 0) {
            EXPECT_FALSE(track) << c.what;
            continue;
        }
        ASSERT_TRUE(track) << c.what << ": " << track.error().message;
        EXPECT_EQ((*track)->TrackPoints->size(), static_cast<std::size_t>(c.points)) << c.what;
    }
    // A missing altitude reads as 0; positions and times stay.
    const auto points = pointsOf("[" + kLatLng + "," + kTime + "]");
    // The size is asserted first because the next lines read index 2.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].alt, 0.f);
    EXPECT_FLOAT_EQ(points[2].lat, 45.92f);
}

// An element that is no object, here the bare 3, is skipped without failing the list, and the
// activities around it keep their order.
TEST(FitnessStreams, TheActivityListKeepsOrderAndTakesIdsAsText) {
    auto list = StravaActivity::getListFromJsonText(
        R"([{"name":"A","description":null,"id":12345678901,"start_date":"2026-05-01T07:00:00Z"},
            3, {"name":"B","id":"x7"}])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // The numeric id is larger than 32 bits can hold (4294967295 at most), so all eleven digits
    // must survive the change to text. An id that is already text, such as x7, is taken as it
    // stands.
    EXPECT_EQ((*list)[0].ID(), "12345678901");
    // A null description reads as an empty string, not as an error.
    EXPECT_EQ((*list)[0].Description(), "");
    EXPECT_EQ((*list)[0].StartDate().hour(), 7);
    EXPECT_EQ((*list)[1].ID(), "x7");
    // The top level must be an array. An object fails even when its errors list is empty.
    EXPECT_FALSE(StravaActivity::getListFromJsonText(R"({"errors":[]})"));
}

TEST(FitnessStreams, TokenAnswerErrorsReadAsFalse) {
    struct Case {
        // A null pointer leaves the key out of the body, whereas the text "null" writes a JSON
        // null. Both must read as false.
        const char* errors; // null: absent
        bool success;
    };
    // Absent, null, false, the empty string, "false" in other letter cases, and arrays or objects,
    // even a filled one like [1], read as false. True, other text and numbers do not, and that
    // includes 0.
    const Case cases[] = {{nullptr, true},       {"null", true},      {"false", true}, {"\"\"", true},
                          {"\"FALSE\"", true},   {"\"False\"", true}, {"[]", true},    {"[1]", true},
                          {"{}", true},          {"true", false},     {"0", false},    {"1.5", false},
                          {"\"invalid\"", false}};
    for (const Case& c : cases) {
        std::string body = R"({"access_token":"a")";
        // The case text is spliced in as raw JSON, so string values bring their own quotes:
        // \"FALSE\" gives {"access_token":"a","errors":"FALSE"}.
        if (c.errors) body += std::string(R"(,"errors":)") + c.errors;
        body += "}";
        auto answer = StravaTokenAnswer::parse(body);
        ASSERT_TRUE(answer) << body;
        EXPECT_EQ(answer->errorsReadAsFalse, c.success) << body;
    }
    auto full = StravaTokenAnswer::parse(
        R"({"token_type":"Bearer","expires_at":1767000000,"athlete":{"id":7,"username":null}})");
    ASSERT_TRUE(full);
    // Numbers for the expiry and the athlete's id come out as text. A null username and a missing
    // access token both stay unset, while the athlete still counts as present.
    EXPECT_EQ(full->expiresAt, "1767000000");
    EXPECT_EQ(full->athleteId, "7");
    EXPECT_FALSE(full->athleteUsername);
    EXPECT_FALSE(full->accessToken);
    EXPECT_TRUE(full->hasAthlete);
    EXPECT_FALSE(StravaTokenAnswer::parse("[]"));
}

} // namespace
