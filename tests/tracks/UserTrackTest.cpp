/*
 * Checks a track record against its outside forms: the JSON sent to and read from the server, the
 * answer of the route computation, the GPX export, and the GUID rules. Writers are compared with
 * exact text or parsed back by an independent reader, while readers are fed both good and
 * malformed input. Tests on the fixture share a scene holding an activity list and a fixed time
 * zone, because records look up their activity there and dates are converted through local time.
 */
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_RouteWayPoint.h"
#include "tracks/VL_UserTrack.h"

#include "engine/geo/VL_Location.h"
#include "platform/storage/Preferences.h"
#include "tests/support/LocaleGuards.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

using nlohmann::json;
using plat::DateTime;
using plat::DateTimeKind;

// A POSIX zone rule, where the minus sign means east of Greenwich: UTC+1, and UTC+2 from the last
// Sunday of March to the last Sunday of October.
constexpr const char* kParis = "CET-1CEST,M3.5.0,M10.5.0/3";

// The default time is the minimum date, which the GPX export treats as no time at all.
std::shared_ptr<VL_Location> point(float lat, float lng, float alt, DateTime t = DateTime()) {
    return std::make_shared<VL_Location>(lat, lng, alt, t);
}

std::shared_ptr<VL_LocationList> points(std::initializer_list<std::shared_ptr<VL_Location>> list) {
    return std::make_shared<VL_LocationList>(list);
}

// A scene with the activity list (hiking 10, paragliding 9) for the readers and writers.
struct UserTrackTest : ::testing::Test {
    // The harness comes first, so the world exists before SetUp creates objects in it. The service
    // pointer does not own anything; the component belongs to its scene object.
    vtest::SceneHarness h;
    vtest::ScopedTimeZone tz{kParis};
    VL_ActivityTypeService* service = nullptr;

    // Hiking, id 10, is the activity a default-constructed record has in the tests below;
    // paragliding gives the readers a second id to find.
    void SetUp() override {
        auto* o = plat::SceneObject::create("Activities");
        service = o->addComponent<VL_ActivityTypeService>();
        auto hike = std::make_shared<VL_ActivityType>();
        hike->serverID = 10;
        hike->name = "Hiking";
        auto para = std::make_shared<VL_ActivityType>();
        para->serverID = 9;
        para->name = "Paragliding";
        service->activities = {hike, para};
        // Both lists hold the same objects, so a lookup in either gives the same activity.
        service->activitiesFR = service->activities;
    }
};

// Given in UTC, so it names the same moment in any zone. The 123 milliseconds show which formats
// keep them (JSON) and which drop them (GPX).
const DateTime kRecorded(2023, 5, 1, 8, 20, 30, 123, DateTimeKind::Utc);

// The layout is compared down to the spaces. Metadata is JSON carried as text inside JSON, which
// is why its quotes appear escaped in the expected strings.
TEST_F(UserTrackTest, ServerJsonWrittenByteForByte) {
    struct Case {
        const char* what;
        std::function<void(VL_UserTrack&)> fill;
        const char* json;
    };
    const Case table[] = {
        {"blank record without activity: no activity member, empty lists",
         [](VL_UserTrack& t) { t.ActivityType = nullptr; },
         R"({ "name" : "", "description" : "", "public" : false, "record_date" : "0001-01-01T00:00:00.000Z", )"
         R"("track_uid" : "", "is_route" : false, )"
         R"("metadata" : "{\"waypoints\":[],\"d+\":0,\"distance\":0,\"duration\":0}", "track_points" : []})"},
        {"name with quote, backslash and line break; one point",
         [](VL_UserTrack& t) {
             // Quote, backslash and line break must each leave as an escape; left as they are,
             // they would end the string early or make the document invalid.
             t.TrackName = "Le \"Grand\" C:\\tour\nsuite";
             t.TrackDescription = "tab\there";
             t.IsPublic = true;
             t.RecordDate = kRecorded;
             t.GUID = "dev-1_abc";
             t.TrackPoints = points({point(45.5f, 6.25f, 1200.f, kRecorded)});
         },
         R"({ "name" : "Le \"Grand\" C:\\tour\nsuite", "description" : "tab\there", "public" : true, )"
         R"("activity_type_id" : 10, "record_date" : "2023-05-01T08:20:30.123Z", "track_uid" : "dev-1_abc", )"
         R"("is_route" : false, "metadata" : "{\"waypoints\":[],\"d+\":0,\"distance\":0,\"duration\":0}", )"
         R"("track_points" : [{"lat":45.5,"lng":6.25,"altitude":1200,"vertical_accuracy":0,)"
         R"("horizontal_accuracy":0,"time":"2023-05-01T08:20:30.123Z"}]})"},
        {"route with waypoints and estimates; a NaN estimate is null",
         [](VL_UserTrack& t) {
             t.IsRoute = true;
             t.ActivityType = nullptr;
             t.Waypoints = VL_RouteWayPoint::locationList2WaypointList({point(45.f, 6.f, 1000.f, kRecorded)});
             t.EstimatedDistance = 1234.5f;
             // JSON has no number for NaN, so the writer puts null in its place.
             t.EstimatedElevationGain = std::numeric_limits<float>::quiet_NaN();
             // The fraction is kept on writing: 3599.5 stays 3599.5. The reader is the one that
             // cuts to whole seconds.
             t.EstimatedDuration = plat::TimeSpan::fromSeconds(3599.5);
         },
         R"({ "name" : "", "description" : "", "public" : false, "record_date" : "0001-01-01T00:00:00.000Z", )"
         R"("track_uid" : "", "is_route" : true, "metadata" : "{\"waypoints\":[{\"lat\":45,\"lng\":6,)"
         R"(\"altitude\":1000,\"vertical_accuracy\":0,\"horizontal_accuracy\":0,)"
         R"(\"time\":\"2023-05-01T08:20:30.123Z\"}],\"d+\":null,\"distance\":1234.5,\"duration\":3599.5}", )"
         R"("track_points" : []})"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        VL_UserTrack t;
        // Gives the expected text a fixed, empty track_uid whatever the constructor put there; a
        // case that needs one sets it in fill.
        t.GUID.clear();
        c.fill(t);
        const std::string text = t.toJSON();
        EXPECT_EQ(text, c.json);
        // Whatever the content, the text is one valid JSON object whose metadata is JSON again.
        const json doc = json::parse(text, nullptr, false);
        // With exceptions turned off, a failed parse yields a discarded value that is not an
        // object, so bad text shows up here as a test failure and not as a throw.
        ASSERT_TRUE(doc.is_object());
        EXPECT_EQ(doc["name"], t.TrackName);
        EXPECT_TRUE(json::parse(doc["metadata"].get<std::string>(), nullptr, false).is_object());
    }
}

TEST_F(UserTrackTest, NameBytesThatAreNotUtf8StillGiveValidJson) {
    VL_UserTrack t;
    // Mixes a valid two-byte character, a byte that cannot occur in UTF-8, and a control
    // character.
    t.TrackName = std::string("caf\xC3\xA9 \xFF\x01");
    const json doc = json::parse(t.toJSON(), nullptr, false);
    ASSERT_TRUE(doc.is_object());
    // The valid character and the control character survive the trip, while the stray byte comes
    // back as U+FFFD, bytes EF BF BD.
    EXPECT_EQ(doc["name"], "caf\xC3\xA9 \xEF\xBF\xBD\x01");
}

TEST_F(UserTrackTest, ServerJsonRead) {
    const char* text = R"({"name":"Col","public":true,"user_id":42,"description":"d","track_uid":"srv-7",
        "record_date":"2023-05-01T08:20:30.123Z","updated_at":"2023-05-02T10:00:00+02:00",
        "activity_type_id":9,"linestring":{"type":"LineString","coordinates":[[6.5,45.9,1200,1682929230],[6.6,45.8,1300,1682929290]]},
        "is_route":true,"metadata":"{\"waypoints\":[{\"lat\":45.9,\"lng\":6.5,\"altitude\":1200,\"vertical_accuracy\":0,\"horizontal_accuracy\":0,\"time\":\"2023-05-01T08:20:30.000Z\"}],\"d+\":350.5,\"distance\":8000,\"duration\":3599.9}"})";
    auto t = VL_UserTrack::FromJSONText(text);
    ASSERT_TRUE(t) << t.error().message;
    const VL_UserTrack& r = **t;
    EXPECT_EQ(r.TrackName, "Col");
    EXPECT_TRUE(r.IsPublic);
    EXPECT_EQ(r.UserID, 42);
    EXPECT_EQ(r.GUID, "srv-7");
    // The reader converts to local time, 10:20:30.123 here, so the comparison goes back through
    // UTC.
    EXPECT_EQ(r.RecordDate.kind(), DateTimeKind::Local);
    EXPECT_EQ(r.RecordDate.toUniversalTime(), kRecorded);
    // The offset in the text is honoured: 10:00 at +02:00 is 08:00 UTC.
    EXPECT_EQ(r.ModificationDate.toUniversalTime(), DateTime(2023, 5, 2, 8, 0, 0, 0, DateTimeKind::Utc));
    ASSERT_TRUE(r.ActivityType);
    EXPECT_EQ(r.ActivityType->serverID, 9);
    ASSERT_TRUE(r.TrackPoints);
    ASSERT_EQ(r.TrackPoints->size(), 2u);
    // Coordinates come as longitude, latitude, altitude, so the pair [6.5, 45.9] has to be swapped
    // on reading.
    EXPECT_EQ((*r.TrackPoints)[0]->lat, 45.9f);
    EXPECT_EQ((*r.TrackPoints)[0]->lng, 6.5f);
    EXPECT_TRUE(r.IsRoute);
    ASSERT_EQ(r.Waypoints.size(), 1u);
    // The metadata holds no such flag, so the waypoint keeps its default.
    EXPECT_TRUE(r.Waypoints[0]->useTrails);
    EXPECT_EQ(r.EstimatedDistance, 8000.f);
    EXPECT_EQ(r.EstimatedElevationGain, 350.5f);
    // 3599.9 is cut, not rounded, to 3599 whole seconds.
    EXPECT_EQ(r.EstimatedDuration.totalSeconds(), 3599.0);
    // Reading a record from server text does not by itself set this flag.
    EXPECT_FALSE(r.CreatedOnServer);
}

// Odd members inside an object do not fail the read: each is skipped and the field keeps its
// default. The read as a whole fails when the text is not a JSON object.
TEST_F(UserTrackTest, ServerJsonReadEdgeCases) {
    struct Case {
        const char* what;
        const char* json;
        std::function<void(const VL_UserTrack&)> check;
    };
    const Case table[] = {
        {"metadata null: no waypoints, zero estimates", R"({"is_route":true,"metadata":null})",
         [](const VL_UserTrack& t) {
             EXPECT_TRUE(t.Waypoints.empty());
             EXPECT_EQ(t.EstimatedDistance, 0.f);
             EXPECT_EQ(t.EstimatedDuration.ticks, 0);
         }},
        {"metadata text \"null\"", R"({"metadata":"null"})",
         [](const VL_UserTrack& t) { EXPECT_TRUE(t.Waypoints.empty()); }},
        {"unreadable metadata changes nothing", R"({"metadata":"{not json"})",
         [](const VL_UserTrack& t) { EXPECT_EQ(t.EstimatedDistance, 0.f); }},
        {"unknown activity id leaves no activity", R"({"activity_type_id":77})",
         [](const VL_UserTrack& t) { EXPECT_FALSE(t.ActivityType); }},
        {"no activity member keeps the default", R"({"name":"x"})",
         [](const VL_UserTrack& t) {
             // Differs from the case above: an absent id keeps the default activity, whereas an id
             // that is present but not in the list leaves none.
             ASSERT_TRUE(t.ActivityType);
             EXPECT_EQ(t.ActivityType->serverID, 10);
         }},
        {"wrong types are skipped",
         R"({"name":5,"public":"yes","user_id":"42","user_id2":1,"track_uid":null})",
         [](const VL_UserTrack& t) {
             // No conversion is attempted: the text "42" is not taken as a user id, nor "yes" as
             // true.
             EXPECT_EQ(t.TrackName, "");
             EXPECT_FALSE(t.IsPublic);
             EXPECT_EQ(t.UserID, 0);
         }},
        {"user id past 32 bits is skipped", R"({"user_id":4294967296})",
         [](const VL_UserTrack& t) { EXPECT_EQ(t.UserID, 0); }},
        {"bad coordinates keep no points", R"({"linestring":{"coordinates":{"a":1}}})",
         [](const VL_UserTrack& t) { EXPECT_FALSE(t.TrackPoints); }},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        auto t = VL_UserTrack::FromJSONText(c.json);
        ASSERT_TRUE(t) << t.error().message;
        c.check(**t);
    }
    // Valid JSON with an array at the top fails just like text that is not JSON.
    EXPECT_FALSE(VL_UserTrack::FromJSONText("[1]"));
    EXPECT_FALSE(VL_UserTrack::FromJSONText("<html>"));
}

TEST_F(UserTrackTest, TrackListNeedsAnArray) {
    // An element that is not an object is dropped and the rest keep their order, so three entries
    // give two tracks.
    auto list = VL_UserTrack::getUserTracksFromJson(R"([{"track_uid":"a"}, 5, {"track_uid":"b"}])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->GUID, "a");
    EXPECT_EQ((*list)[1]->GUID, "b");
    // A lone object, empty text, an HTML page and a cut-off array all give an error, which a
    // caller can tell apart from an empty list.
    for (const char* bad : {R"({"track_uid":"a"})", "", "<html></html>", "[1,"})
        EXPECT_FALSE(VL_UserTrack::getUserTracksFromJson(bad)) << bad;
}

TEST_F(UserTrackTest, MetadataRoundTrip) {
    VL_UserTrack route;
    auto wp = VL_RouteWayPoint::locationList2WaypointList(
        {point(45.1f, 6.2f, 1500.f, kRecorded), point(45.2f, 6.3f, 1700.f, kRecorded)});
    // Set to something other than the default, so the check after reading can tell whether the
    // flag was carried along.
    wp[1]->useTrails = false;
    route.Waypoints = wp;
    route.EstimatedDistance = 5321.25f;
    route.EstimatedElevationGain = 412.f;
    route.EstimatedDuration = plat::TimeSpan::fromSeconds(3599.9);

    // The text comes with its quotes already escaped, ready to be placed inside the string member
    // of the outer JSON.
    std::string text = route.Metadata();
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '"') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\\') << "unescaped quote at " << i;
        }
    std::string unescaped;
    // Drops each backslash that stands before a quote, which for this text is what reading the
    // outer JSON string would do.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"')) unescaped += text[i];
    // Searching backwards from position 0 can match nowhere but at the start, so this is a
    // starts-with check.
    EXPECT_EQ(unescaped.rfind("{\"waypoints\":[", 0), 0u);

    VL_UserTrack back;
    back.populateFieldsFromMetadata(std::string_view(unescaped));
    ASSERT_EQ(back.Waypoints.size(), 2u);
    EXPECT_TRUE(back.Waypoints[1]->useTrails); // flags do not travel through the server copy
    EXPECT_EQ(back.Waypoints[1]->Location->altitude, 1700.f);
    EXPECT_EQ(back.EstimatedDistance, 5321.25f);
    EXPECT_EQ(back.EstimatedElevationGain, 412.f);
    EXPECT_EQ(back.EstimatedDuration.totalSeconds(), 3599.0); // 3599.9 s cut to whole seconds

    VL_UserTrack empty;
    EXPECT_EQ(empty.Metadata(), R"({\"waypoints\":[],\"d+\":0,\"distance\":0,\"duration\":0})");
    // The cast picks the overload taking a string pointer; null there means no metadata and leaves
    // the waypoints empty.
    empty.populateFieldsFromMetadata(static_cast<const std::string*>(nullptr));
    EXPECT_TRUE(empty.Waypoints.empty());
}

TEST_F(UserTrackTest, RouteFromRoutingAnswer) {
    // The second route has a point without altitude and a duration of -0.5, which the checks
    // further down use.
    const json answer = json::parse(R"({"routes":[
        {"geometry":{"coordinates":[[6.5,45.9,1200],[6.51,45.91,1250]]},"duration":3599.9,"distance":1520.5,"d+":50},
        {"geometry":{"coordinates":[[7,46]]},"duration":-0.5,"distance":1,"d+":0}]})");
    auto r = VL_UserTrack::UserTrackFromRouteComputationAPI(&answer, 0);
    ASSERT_TRUE(r) << r.error().message;
    const VL_UserTrack& t = **r;
    ASSERT_EQ(t.TrackPoints->size(), 2u);
    EXPECT_EQ((*t.TrackPoints)[0]->lat, 45.9f);
    EXPECT_EQ((*t.TrackPoints)[0]->lng, 6.5f);
    EXPECT_EQ((*t.TrackPoints)[0]->altitude, 1200.f);
    // The routing answer gives no times, so the points carry the minimum date.
    EXPECT_EQ((*t.TrackPoints)[0]->dateTime, DateTime::minValue());
    EXPECT_EQ(t.EstimatedDuration.totalSeconds(), 3599.0);
    EXPECT_EQ(t.EstimatedDistance, 1520.5f);
    EXPECT_EQ(t.EstimatedElevationGain, 50.f);
    EXPECT_TRUE(t.IsRoute);
    EXPECT_TRUE(t.IsPublic);
    EXPECT_EQ(t.TrackName, "Saved Route");
    ASSERT_TRUE(t.ActivityType);
    EXPECT_EQ(t.ActivityType->serverID, 10);

    auto second = VL_UserTrack::UserTrackFromRouteComputationAPI(&answer, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)->TrackPoints->front()->altitude, 0.f); // altitude missing
    // -0.5 is cut towards zero and gives 0; rounding down would have given -1.
    EXPECT_EQ((*second)->EstimatedDuration.totalSeconds(), 0.0);

    auto none = VL_UserTrack::UserTrackFromRouteComputationAPI(nullptr, 0);
    // A null answer still succeeds and gives a record without a point list. A route index outside
    // the two available, 2 or -1, is an error instead.
    ASSERT_TRUE(none);
    EXPECT_FALSE((*none)->TrackPoints);
    EXPECT_FALSE(VL_UserTrack::UserTrackFromRouteComputationAPI(&answer, 2));
    EXPECT_FALSE(VL_UserTrack::UserTrackFromRouteComputationAPI(&answer, -1));
    // A longitude that is text fails the whole conversion; the point is not skipped.
    const json bad = json::parse(R"({"routes":[{"geometry":{"coordinates":[["a",1]]}}]})");
    EXPECT_FALSE(VL_UserTrack::UserTrackFromRouteComputationAPI(&bad, 0));
}

TEST_F(UserTrackTest, RecordFromPoints) {
    auto list = points({point(45, 6, 100, DateTime(2023, 5, 1, 10, 20, 30, 0, DateTimeKind::Local))});
    VL_UserTrack t(list);
    // The name is built from the time of the point, written as month/day/year with a 12-hour
    // clock.
    EXPECT_EQ(t.TrackName, "Track : 5/1/2023 10:20:30 AM");
    EXPECT_EQ(t.TrackPoints, list); // the list itself
    EXPECT_TRUE(t.IsPublic);
    // Unlike the default constructor, this one sets no activity.
    EXPECT_FALSE(t.ActivityType);

    VL_UserTrack empty(std::make_shared<VL_LocationList>());
    EXPECT_EQ(empty.TrackName.rfind("Track : ", 0), 0u);
    // With no point to take a time from, the name must still have something after the 8 characters
    // of the prefix.
    EXPECT_GT(empty.TrackName.size(), 8u);
}

// The GPX text parsed back with an XML reader.
struct ParsedGpx {
    // Owns the tree: nodes taken from it are light references, so this object has to outlive them.
    pugi::xml_document doc;
    pugi::xml_parse_result result;
    explicit ParsedGpx(const std::string& text) { result = doc.load_string(text.c_str()); }
    pugi::xml_node gpx() const { return doc.child("gpx"); }
};

TEST_F(UserTrackTest, GpxExportParsesBack) {
    VL_UserTrack t;
    t.TrackName = "Dent <du> \"Chat\" & co";
    t.RecordDate = kRecorded;
    // One point at altitude 0 without a date, one complete, and one null entry, to show what is
    // written, left out or skipped.
    t.TrackPoints = points({point(45.5f, 6.25f, 0.f), point(45.6f, 6.35f, 1500.5f, kRecorded), nullptr});
    ParsedGpx p(t.toGPX());
    ASSERT_TRUE(p.result) << p.result.description();
    pugi::xml_node gpx = p.gpx();
    EXPECT_STREQ(gpx.attribute("xmlns").value(), "http://www.topografix.com/GPX/1/1");
    EXPECT_STREQ(gpx.attribute("version").value(), "1.1");
    EXPECT_STREQ(gpx.attribute("creator").value(), "YourAppNameOrLibraryName");
    // The reader undoes the escaping, so getting the original name back proves that the special
    // characters were written as entities.
    EXPECT_STREQ(gpx.child("metadata").child_value("name"), "Dent <du> \"Chat\" & co");
    EXPECT_FALSE(gpx.child("metadata").child("desc")); // empty description: no element
    // GPX times end at whole seconds: the .123 of the record date is gone.
    EXPECT_STREQ(gpx.child("metadata").child_value("time"), "2023-05-01T08:20:30Z");
    pugi::xml_node trk = gpx.child("trk");
    EXPECT_STREQ(trk.child_value("name"), "Dent <du> \"Chat\" & co");
    EXPECT_FALSE(trk.child("desc"));
    // The type is the name of the activity, here the default one.
    EXPECT_STREQ(trk.child_value("type"), "Hiking");
    std::vector<pugi::xml_node> pts;
    for (auto pt : trk.child("trkseg").children("trkpt"))
        pts.push_back(pt);
    ASSERT_EQ(pts.size(), 2u); // the absent entry is skipped
    EXPECT_STREQ(pts[0].attribute("lat").value(), "45.5");
    EXPECT_STREQ(pts[0].attribute("lon").value(), "6.25");
    EXPECT_STREQ(pts[0].child_value("ele"), "0"); // written even for 0
    EXPECT_FALSE(pts[0].child("time"));           // no date, no time
    EXPECT_STREQ(pts[1].child_value("ele"), "1500.5");
    EXPECT_STREQ(pts[1].child_value("time"), "2023-05-01T08:20:30Z");
}

// Fixes the exact layout and shows the optional parts missing: no name, no type without an
// activity, and no time on an undated point. Whole numbers are written without decimals.
TEST_F(UserTrackTest, GpxExportText) {
    VL_UserTrack t;
    t.ActivityType = nullptr;
    t.TrackDescription = "d";
    t.RecordDate = kRecorded;
    t.TrackPoints = points({point(1, 2, 3)});
    EXPECT_EQ(t.toGPX(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" "
                         "creator=\"YourAppNameOrLibraryName\">\n"
                         "  <metadata>\n"
                         "    <desc>d</desc>\n"
                         "    <time>2023-05-01T08:20:30Z</time>\n"
                         "  </metadata>\n"
                         "  <trk>\n"
                         "    <desc>d</desc>\n"
                         "    <trkseg>\n"
                         "      <trkpt lat=\"1\" lon=\"2\">\n"
                         "        <ele>3</ele>\n"
                         "      </trkpt>\n"
                         "    </trkseg>\n"
                         "  </trk>\n"
                         "</gpx>\n");
}

// A null list and an empty one give the same result: empty text, with the reason in the log.
TEST_F(UserTrackTest, GpxWithoutPointsIsEmpty) {
    vtest::LogCapture log;
    VL_UserTrack t;
    EXPECT_EQ(t.toGPX(), "");
    t.TrackPoints = std::make_shared<VL_LocationList>();
    EXPECT_EQ(t.toGPX(), "");
    EXPECT_TRUE(log.contains("Cannot generate GPX: TrackPoints list is null or empty."));
}

TEST_F(UserTrackTest, OwnedByTheLoggedUser) {
    vtest::TempDataFolder folder;
    plat::Preferences::resetForTests();
    VL_UserTrack t;
    // With nobody logged in, the default user id of 0 must not count as a match.
    EXPECT_FALSE(t.isOwnedByLoggedUser()); // nobody logged in, UserID 0
    t.UserID = 42;
    plat::Preferences::setString("id", "42");
    EXPECT_TRUE(t.isOwnedByLoggedUser());
    // The id is stored as text and has to match as a whole; 420 merely starts with 42.
    plat::Preferences::setString("id", "420");
    EXPECT_FALSE(t.isOwnedByLoggedUser());
    // Preferences outlive the test, so a leftover id would look like a logged-in user to the next
    // one.
    plat::Preferences::resetForTests();
}

// Letters, digits, dash, underscore and dot are accepted, from 1 to 128 characters, but a lone "."
// or ".." is refused. The explicit length in the zero-byte row keeps that byte in the string;
// without it the text would end at "a" and pass.
TEST(VL_UserTrackGuid, SafeIdentifiers) {
    const std::pair<std::string, bool> table[] = {
        {"abc-DEF_123.x", true},
        {std::string(128, 'a'), true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"a b", false},
        {std::string(129, 'a'), false},
        {"\xC3\xA9", false},
    };
    for (const auto& [guid, ok] : table)
        EXPECT_EQ(VL_UserTrack::isSafeGUID(guid), ok) << guid;
}

} // namespace
