/*
 * Checks how VL_Location turns into text and back: its own JSON, comma-separated recording lines,
 * device JSON objects, bare position arrays, display strings and a map link. The parsing functions
 * return a result object that tests true on success and otherwise carries an error message, so the
 * tests assert the result before they look inside it. The fixture puts a time zone and a locale in
 * force around each test body, and the expected texts depend on that zone wherever a local or
 * unspecified time is involved. The last test covers the constructors and shows that the
 * conversion to waypoints and back shares records instead of copying them.
 */
#include "engine/geo/VL_Location.h"

#include "platform/core/Clock.h"
#include "tests/support/LocaleGuards.h"
#include "tracks/VL_RouteWayPoint.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using nlohmann::json;
using plat::DateTime;
using plat::DateTimeKind;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Every test runs in a zone with summer time and, where the locale exists, under a decimal-comma
// locale: neither may change a character of the texts.
class LocationTest : public ::testing::Test {
protected:
    // POSIX zone text, where the sign counts westwards: CET is one hour ahead of UTC. CEST, two
    // hours ahead, runs from the last Sunday of March to the last Sunday of October.
    vtest::ScopedTimeZone tz{"CET-1CEST,M3.5.0,M10.5.0/3"};
    vtest::DecimalCommaLocale fr;
};

DateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return DateTime(y, mo, d, h, mi, s, ms, DateTimeKind::Utc);
}

// The arguments are latitude, longitude, altitude, bearing, vertical accuracy, horizontal accuracy
// and time. Each call builds a new object, so two samples hold equal values but are different
// pointers.
std::shared_ptr<VL_Location> sample() {
    return std::make_shared<VL_Location>(45.5f, 6.25f, 1000.f, 90.f, 3.f, 5.f, utc(2021, 7, 3, 9, 5, 7, 250));
}

TEST_F(LocationTest, TheDecimalCommaLocaleIsInForce) {
    // A missing locale skips this test alone; the others still run, then without the decimal
    // comma.
    if (!fr.available())
        GTEST_SKIP() << "fr_FR.UTF-8 is not installed (scripts/install-deps.sh generates it)";
    // Without this check the other tests could pass under a decimal-point locale and prove nothing
    // about commas.
    EXPECT_EQ(vtest::DecimalCommaLocale::cLibraryText(), "1,5");
}

TEST_F(LocationTest, ToJsonWritesSixMembersInOrderWithoutBlanks) {
    // The bearing of 90 has no member in this text, so it is lost when a location is written and
    // read again.
    EXPECT_EQ(sample()->ToJSON(), "{\"lat\":45.5,\"lng\":6.25,\"altitude\":1000,\"vertical_accuracy\":3,"
                                  "\"horizontal_accuracy\":5,\"time\":\"2021-07-03T09:05:07.250Z\"}");
    // Local and unspecified times are written as the UTC instant (summer time: two hours behind).
    VL_Location local(1e7f, 1.5e-5f, -0.f, DateTime(2021, 7, 3, 11, 5, 7, 250, DateTimeKind::Local));
    // Large and small floats take an exponent of at least two digits, and negative zero loses its
    // sign: 1e7 gives 1E+07, 1.5e-5 gives 1.5E-05 and -0 gives 0.
    EXPECT_EQ(local.ToJSON(), "{\"lat\":1E+07,\"lng\":1.5E-05,\"altitude\":0,\"vertical_accuracy\":0,"
                              "\"horizontal_accuracy\":0,\"time\":\"2021-07-03T09:05:07.250Z\"}");
    // No kind is given here, and the time is converted as if it were local. January is winter
    // time, one hour ahead, so 11:05:07 becomes 10:05:07Z.
    VL_Location unspecified(1, 2, 3, DateTime(2021, 1, 3, 11, 5, 7, 0));
    EXPECT_NE(unspecified.ToJSON().find("\"time\":\"2021-01-03T10:05:07.000Z\""), std::string::npos);
}

TEST_F(LocationTest, ListTextAndItsRoundTrip) {
    EXPECT_EQ(VL_Location::LocationList2Json({}), "[]");
    const std::string one = VL_Location::LocationList2Json({sample()});
    EXPECT_EQ(one, "[" + sample()->ToJSON() + "]");

    // The records cover negative coordinates, a leap day, the epoch and magnitudes from 1e-6 to
    // above 1e7. The local time 23:59:59.999 on 29 February is written as 22:59:59.999Z.
    VL_LocationList list = {
        sample(),
        std::make_shared<VL_Location>(-33.8678f, 151.207f, -500.f, 12.f, 0.5f, 1e-6f,
                                      DateTime(2024, 2, 29, 23, 59, 59, 999, DateTimeKind::Local)),
        std::make_shared<VL_Location>(89.99f, -179.99f, 8848.86f, 0.f, 1e7f, 12345678.f,
                                      utc(1970, 1, 1, 0, 0, 0)),
    };
    const std::string text = VL_Location::LocationList2Json(list);
    // A record contains no nested object, so the number of opening braces equals the number of
    // records.
    EXPECT_EQ(std::count(text.begin(), text.end(), '{'), 3);
    const json doc = json::parse(text);
    auto back = VL_Location::CreateLocationListFromJSON(doc);
    ASSERT_TRUE(back) << back.error().message;
    ASSERT_EQ(back->size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const VL_Location& a = *list[i];
        const VL_Location& b = *(*back)[i];
        // Seven significant digits survive exactly for these values.
        EXPECT_EQ(b.lat, a.lat);
        EXPECT_EQ(b.lng, a.lng);
        EXPECT_EQ(b.altitude, a.altitude);
        // The accuracies get a tolerance because seven digits cannot hold them all: 12345678 is
        // written as 1.234568E+07 and comes back as 12345680. That is two float steps away, within
        // the four that EXPECT_FLOAT_EQ allows.
        EXPECT_FLOAT_EQ(b.verticalAccuracy, a.verticalAccuracy);
        EXPECT_FLOAT_EQ(b.horizontalAccuracy, a.horizontalAccuracy);
        // The bearing is not part of the text, so even the second record's 12 comes back as 0.
        EXPECT_EQ(b.bearing, 0.f);
        // The same instant, to the millisecond the text keeps.
        EXPECT_EQ(b.dateTime.toUniversalTime().ticks() / 10000, a.dateTime.toUniversalTime().ticks() / 10000);
    }
}

// A NaN or infinite field must not make the document unreadable: it is written as null and read
// back as NaN, and the other records are kept.
TEST_F(LocationTest, NonFiniteNumbersKeepTheDocumentValid) {
    // The middle record has a NaN altitude and infinite accuracies of both signs. All three become
    // null, so the text no longer tells them apart.
    VL_LocationList list = {
        sample(), std::make_shared<VL_Location>(45.f, 6.f, kNaN, 0.f, kInf, -kInf, utc(2021, 7, 3, 9, 0, 0)),
        sample()};
    const std::string text = VL_Location::LocationList2Json(list);
    EXPECT_NE(text.find("\"altitude\":null,\"vertical_accuracy\":null,\"horizontal_accuracy\":null"),
              std::string::npos);
    // With the last argument false the parser returns a discarded value instead of throwing, so
    // unreadable text shows up as a failed assertion.
    const json doc = json::parse(text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    auto back = VL_Location::CreateLocationListFromJSON(doc);
    ASSERT_TRUE(back) << back.error().message;
    ASSERT_EQ(back->size(), 3u);
    EXPECT_EQ((*back)[1]->lat, 45.f);
    EXPECT_TRUE(std::isnan((*back)[1]->altitude));
    // This was plus infinity before writing; null can only come back as NaN.
    EXPECT_TRUE(std::isnan((*back)[1]->verticalAccuracy));
    EXPECT_EQ((*back)[2]->altitude, 1000.f);
}

TEST_F(LocationTest, RecordingFileLines) {
    struct Case {
        const char* line;
        bool ok;
    };
    // A line needs at least seven pieces, and those after the seventh are ignored. The
    // decimal-comma line therefore fails on content, not on count: it splits into nine pieces, and
    // the seventh, where the date belongs, is "3".
    const Case table[] = {
        {"45.5,6.25,1000,90,3,5,2021-07-03T09:05:07Z", true},
        {"45.5,6.25,1000,90,3,5,2021-07-03T09:05:07Z\r", true}, // a CRLF file read line by line
        {"45.5,6.25,1000,90,3,5,2021-07-03T09:05:07Z\r\n", true},
        {"45.5,6.25,1000,90,3,5,2021-07-03T09:05:07Z,extra,pieces", true},
        {" 45.5, 6.25,1000,90,3,5,2021-07-03T09:05:07Z", true},
        {"45.5,6.25,1000,90,3,5", false},  // six pieces
        {"45.5,6.25,1000,90,3,5,", false}, // empty date
        {"", false},
        {"45.5,6.25,,90,3,5,2021-07-03T09:05:07Z", false},     // empty number
        {"45,5,6,25,1000,90,3,5,2021-07-03T09:05:07Z", false}, // decimal commas make a different line
        {"45.5,6.25,1000,90,3,five,2021-07-03T09:05:07Z", false},
        {"45.5,6.25,1000,90,3,5,yesterday", false},
    };
    for (const auto& c : table) {
        auto r = VL_Location::CreateFromString(c.line);
        EXPECT_EQ(r.ok(), c.ok) << "'" << c.line << "': " << r.error().message;
        if (!c.ok) {
            EXPECT_FALSE(r.error().message.empty()) << c.line;
            continue;
        }
        // EXPECT_EQ above does not end the test, so a line that unexpectedly failed must be
        // skipped before the result is dereferenced. The remaining lines are still checked.
        if (!r) continue;
        const VL_Location& l = **r;
        EXPECT_EQ(l.lat, 45.5f);
        EXPECT_EQ(l.lng, 6.25f);
        EXPECT_EQ(l.altitude, 1000.f);
        EXPECT_EQ(l.bearing, 90.f);
        EXPECT_EQ(l.verticalAccuracy, 3.f);
        EXPECT_EQ(l.horizontalAccuracy, 5.f);
        EXPECT_EQ(l.dateTime.toUniversalTime().toIsoString(), "2021-07-03T09:05:07.0000000Z");
    }
    // The message must state how many pieces were found, which tells a short line from one with a
    // bad value.
    auto short6 = VL_Location::CreateFromString("45.5,6.25,1000,90,3,5");
    EXPECT_NE(short6.error().message.find("6 pieces"), std::string::npos) << short6.error().message;
    // The en-US default date text is read too.
    auto us = VL_Location::CreateFromString("1,2,3,4,5,6,7/3/2021 9:05:07 AM");
    ASSERT_TRUE(us) << us.error().message;
    // The month comes first, so 7/3 is the third of July. The text names no zone, and the result
    // has neither a Z nor an offset.
    EXPECT_EQ((*us)->dateTime.toIsoString(), "2021-07-03T09:05:07.0000000");
}

TEST_F(LocationTest, DeviceJsonObject) {
    // This format calls its time "dateTime", where ToJSON writes "time", and it does carry a
    // bearing. Unknown members such as "speed" are ignored.
    auto r = VL_Location::CreateFromJSON(
        R"({"lat":45.5,"lng":6.25,"altitude":1000.5,"bearing":90,"vertical_accuracy":3,)"
        R"("horizontal_accuracy":5,"dateTime":"2021-07-03T09:05:07.250Z","speed":12})");
    ASSERT_TRUE(r) << r.error().message;
    const VL_Location& l = **r;
    EXPECT_EQ(l.lat, 45.5f);
    EXPECT_EQ(l.lng, 6.25f);
    EXPECT_EQ(l.altitude, 1000.5f);
    EXPECT_EQ(l.bearing, 90.f);
    EXPECT_EQ(l.verticalAccuracy, 3.f);
    EXPECT_EQ(l.horizontalAccuracy, 5.f);
    EXPECT_EQ(l.dateTime.toUniversalTime().toIsoString(), "2021-07-03T09:05:07.2500000Z");

    // A number may arrive as a string, and absent numbers read as 0. The time has no such default:
    // an object without it is among the rejected inputs below.
    auto partial = VL_Location::CreateFromJSON(R"({"lat":"45.5","dateTime":"7/3/2021 9:05:07 AM"})");
    ASSERT_TRUE(partial) << partial.error().message;
    EXPECT_EQ((*partial)->lat, 45.5f);
    EXPECT_EQ((*partial)->lng, 0.f);
    EXPECT_EQ((*partial)->bearing, 0.f);

    // Each input must give an error with a message, not an exception. They range from text that is
    // not an object to a missing time, a boolean or wordy latitude, an unreadable or numeric date
    // and an object cut off before its closing brace.
    for (const char* bad :
         {"", "not json", "[1,2]", R"({"lat":45.5})", R"({"lat":true,"dateTime":"2021-07-03"})",
          R"({"lat":"abc","dateTime":"2021-07-03"})", R"({"lat":1,"dateTime":"soon"})",
          R"({"lat":1,"dateTime":12})", R"({"lat":1)"}) {
        auto b = VL_Location::CreateFromJSON(bad);
        EXPECT_FALSE(b) << bad;
        EXPECT_FALSE(b.error().message.empty());
    }
}

TEST_F(LocationTest, PositionArrays) {
    // The order inside a position is longitude, latitude, altitude, then seconds since the Unix
    // epoch. So 86400.5 is one day and half a second: 1970-01-02T00:00:00.5Z.
    auto r = VL_Location::CreateLocationListFromJSONNode(
        json::parse("[[6.25,45.5,1000,0],[7,46,2000,86400.5],[8]]"));
    ASSERT_TRUE(r) << r.error().message;
    ASSERT_EQ(r->size(), 3u);
    const VL_Location& a = *(*r)[0];
    EXPECT_EQ(a.lat, 45.5f);
    EXPECT_EQ(a.lng, 6.25f);
    EXPECT_EQ(a.altitude, 1000.f);
    EXPECT_EQ(a.dateTime.kind(), DateTimeKind::Utc);
    EXPECT_EQ(a.dateTime.toIsoString(), "1970-01-01T00:00:00.0000000Z");
    EXPECT_EQ((*r)[1]->dateTime.toIsoString(), "1970-01-02T00:00:00.5000000Z");
    EXPECT_EQ((*r)[2]->lng, 8.f); // missing elements read as 0
    EXPECT_EQ((*r)[2]->lat, 0.f);
    EXPECT_EQ((*r)[2]->dateTime, DateTime::unixEpoch());

    // An empty array is a valid list with no entries, while an object in its place is an error.
    auto empty = VL_Location::CreateLocationListFromJSONNode(json::array());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(VL_Location::CreateLocationListFromJSONNode(json::object()));
    // One bad element rejects the whole list, even though [1,2] would be accepted by itself. A
    // short position is filled with zeros, but an element of the wrong type, like "later" for the
    // seconds, is refused.
    EXPECT_FALSE(VL_Location::CreateLocationListFromJSONNode(json::parse("[[1,2],3]")));
    EXPECT_FALSE(VL_Location::CreateLocationListFromJSONNode(json::parse("[[1,2,3,\"later\"]]")));
    EXPECT_FALSE(VL_Location::CreateLocationListFromJSON(json::parse("[{\"lat\":1}]"))); // no time
    EXPECT_FALSE(VL_Location::CreateLocationListFromJSON(json::parse("[1]")));
    EXPECT_FALSE(VL_Location::CreateLocationListFromJSON(json("text")));
}

TEST_F(LocationTest, TextFormsEqualityAndLink) {
    const auto l = sample();
    EXPECT_EQ(l->ToLatLngString(), "45.5 6.25 1000");
    // The date is printed as stored, without conversion to local time, and the 250 milliseconds
    // are dropped.
    EXPECT_EQ(l->ToString(), "45.5 6.25 1000 7/3/2021 9:05:07 AM");

    // This location differs from the sample in time, bearing and accuracies, yet they are equal:
    // Equals looks at the position.
    VL_Location other(45.5f, 6.25f, 1000.f, utc(2000, 1, 1, 0, 0, 0));
    EXPECT_TRUE(l->Equals(&other));
    // Floats near 1000 lie about 0.00006 apart, so this is a different value, and Equals has no
    // tolerance that would hide it.
    other.altitude = 1000.0001f;
    EXPECT_FALSE(l->Equals(&other));
    EXPECT_FALSE(l->Equals(nullptr));
    // NaN is unequal to itself, and Equals takes no shortcut for comparing an object with itself.
    VL_Location nan(kNaN, 0, 0, DateTime());
    EXPECT_FALSE(nan.Equals(&nan));

    // The host is a static member shared by all locations, so it is saved here and put back at the
    // end.
    const std::string host = VL_Location::outsideMapHost;
    VL_Location::outsideMapHost = "https://maps.example.org";
    // The fraction of a degree is turned into minutes: 0.5 x 60 = 30 and 0.25 x 60 = 15.
    EXPECT_EQ(l->getGoogleMapsLink(),
              "https://maps.example.org/maps/place/45\u00B030'0'' N6\u00B015'0'' E/@45.5,6.25,20z");
    // A stored "lat": null reads as NaN, whose text is "-" (here just before the longitude's).
    auto unknown =
        VL_Location::CreateFromJSON(R"({"lat":null,"lng":-1e30,"dateTime":"2021-07-03T09:05:07Z"})");
    ASSERT_TRUE(unknown) << unknown.error().message;
    // The leading minus is the text of the unknown latitude. The longitude is written without a
    // sign and marked W, and its long digits are the exact value of the float nearest to 1e30.
    EXPECT_EQ((*unknown)->getGoogleMapsLink(),
              "https://maps.example.org/maps/place/-1000000015047466219876688855040\u00B00'0'' W"
              "/@NaN,-1E+30,20z");
    VL_Location::outsideMapHost = host;
}

TEST_F(LocationTest, ConstructorsAndWaypointLists) {
    VL_Location zero;
    EXPECT_EQ(zero.lat, 0.f);
    EXPECT_EQ(zero.dateTime, DateTime());
    EXPECT_EQ(zero.dateTime.kind(), DateTimeKind::Unspecified);
    EXPECT_FALSE(zero.trackReferenceGUID);
    EXPECT_TRUE(zero.locationID.empty());

    // The three-argument constructor stamps the current time, so the clock is fixed at 09:05:07
    // UTC, which reads 11:05:07+02:00 in summer. The clock is a local variable and must be taken
    // out again before it goes out of scope.
    plat::ManualClock clock(utc(2021, 7, 3, 9, 5, 7).ticks());
    plat::setClock(&clock);
    VL_Location now(1, 2, 3);
    plat::setClock(nullptr);
    EXPECT_EQ(now.dateTime.kind(), DateTimeKind::Local);
    EXPECT_EQ(now.dateTime.toIsoString(), "2021-07-03T11:05:07.0000000+02:00");
    EXPECT_EQ(now.bearing, 0.f);

    VL_LocationList locations = {sample(), sample()};
    auto waypoints = VL_RouteWayPoint::locationList2WaypointList(locations);
    auto back = VL_Location::waypointList2LocationList(waypoints);
    ASSERT_EQ(back.size(), 2u);
    // Pointers are compared here, not values. Both lists refer to the same objects, so the
    // altitude set through one is seen through the other.
    EXPECT_EQ(back[0], locations[0]); // the same records
    EXPECT_EQ(back[1], locations[1]);
    back[0]->altitude = 5;
    EXPECT_EQ(locations[0]->altitude, 5.f);
}

} // namespace
