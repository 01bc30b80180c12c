// The OpenAir reader: coordinate forms, arcs and circles, record rules, bad lines, and a small
// file of national-file shapes against its expected GeoJSON.
#include "layers/airspace/OpenAirToGeoJsonConverter.h"

#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

using AirspaceConverter::OpenAirToGeoJsonConverter;
using Coordinate = OpenAirToGeoJsonConverter::Coordinate;
using Record = OpenAirToGeoJsonConverter::AirspaceRecord;
using Issues = std::vector<OpenAirToGeoJsonConverter::LineIssue>;
using namespace std::string_literals;

namespace {

const OpenAirToGeoJsonConverter conv;

// Without a list from the caller, the issues go into a local one that is dropped on return.
std::vector<Record> parse(const std::string& text, Issues* issues = nullptr) {
    Issues local;
    auto r = conv.ParseOpenAir(text, false, issues ? *issues : local);
    return r;
}

// Distance in nautical miles on the converter's sphere.
double nm(const Coordinate& a, const Coordinate& b) {
    return OpenAirToGeoJsonConverter::Distance(a, b);
}

// Signed bearing change from one point to the next as seen from the centre, in (-180, 180].
double turn(const Coordinate& c, const Coordinate& a, const Coordinate& b) {
    // From bearing 350 to 10 the difference is -340, and adding 360 makes it 20, a clockwise turn.
    // Exactly -180 is lifted to 180, so a half turn has one form.
    double d =
        OpenAirToGeoJsonConverter::InitialBearing(c, b) - OpenAirToGeoJsonConverter::InitialBearing(c, a);
    while (d > 180)
        d -= 360;
    while (d <= -180)
        d += 360;
    return d;
}

struct CoordCase {
    const char* text;
    double lat, lon;
};

TEST(OpenAirCoordinates, EveryFormReadsToTheSamePlace) {
    const double lat = 45.5, lon = 6.0 + 10.0 / 60.0;
    // The decimal rows expect 6.1666667 as written: it differs from 6 + 10/60 by about 3e-8, more
    // than the 1e-9 tolerance allows. In the carry row, 29 minutes and 60 seconds add up to 30
    // minutes.
    const CoordCase cases[] = {
        {"45:30:00 N 006:10:00 E", lat, lon},    // degrees:minutes:seconds, a space, the letter
        {"N45:30:00 E006:10:00", lat, lon},      // letter first, whole seconds
        {"N45:30:00.0 E006:10:00.00", lat, lon}, // letter first, decimal seconds
        {"N45.5 E6.1666667", lat, 6.1666667},    // letter first, decimal degrees
        {"45.5N 6.1666667E", lat, 6.1666667},    // decimal degrees, letter directly after
        {"45:30:00.0 N 006:10:00.0 E", lat, lon},
        {"45:30:00N 006:10:00E", lat, lon},     // no space before the letters
        {"45:30.000 N 006:10.000 E", lat, lon}, // decimal minutes
        {"45:30.500 N 006:10.250 E", 45.0 + 30.5 / 60.0, 6.0 + 10.25 / 60.0},
        {"  45:30:00   N\t006:10:00  E  ", lat, lon}, // runs of white space
        {"45:29:60 N 006:09:60 E", lat, lon},         // a rounded 60 carries
        {"45:30:00 S 006:10:00 W", -lat, -lon},
        {"S45:30:00 W006:10:00", -lat, -lon},
        {"5:3:0 N 6:1:0 E", 5.05, 6.0 + 1.0 / 60.0},
        {"46:00:00 N 179:59:59 W", 46.0, -(179.0 + 59.0 / 60.0 + 59.0 / 3600.0)},
        {"x 45:30:00 N 006:10:00 E trailing words", lat, lon}, // anywhere in the text
    };
    for (const CoordCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = conv.ParseCoordinate(c.text, false);
        // Stops the test on no value, as the next lines dereference the optional.
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->Latitude, c.lat, 1e-9);
        EXPECT_NEAR(p->Longitude, c.lon, 1e-9);
    }
}

TEST(OpenAirCoordinates, UnreadableTextGivesNoPoint) {
    // In turn: nothing, no letters, one axis alone, latitude above 90 in both letter positions,
    // longitude above 180, whole minutes without seconds, no numbers, a three-digit latitude and a
    // wrong letter. Minutes need either seconds or a decimal part: "45:30.000 N" reads, "45:30 N"
    // does not.
    const char* bad[] = {"",
                         "45:30:00",
                         "N45:30:00",
                         "95:00:00 N 006:00:00 E",
                         "N95:00:00 E006:00:00",
                         "45:00:00 N 181:00:00 E",
                         "45:30 N 006:10 E",
                         "abc def",
                         "123:30:00 N 006:00:00 E",
                         "45:30:00 X 006:10:00 E"};
    for (const char* t : bad) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(conv.ParseCoordinate(t, false).has_value());
    }
    // The length of 23 is passed because the text holds a NUL byte; built from the bare literal,
    // the string would end there and test a missing letter instead.
    EXPECT_FALSE(conv.ParseCoordinate(std::string("45:30:00 \0N 006:10:00 E", 23), false).has_value());
}

TEST(OpenAirRadius, UnitsConvertToNauticalMiles) {
    // A bare number and an unknown unit both count as nautical miles, so "4 furlongs" is 4. Text
    // without a number gives 0 and no error.
    const std::pair<const char*, double> cases[] = {
        {"5", 5.0},
        {"5 NM", 5.0},
        {"2km", 2 * 0.539957},
        {"2 KM", 2 * 0.539957},
        {"3mi", 3 * 0.868976},
        {"1.5", 1.5},
        {"  7.25nm ", 7.25},
        {"4 furlongs", 4.0},
        {"abc", 0.0},
        {"", 0.0},
        {"-", 0.0},
    };
    for (auto [text, want] : cases) {
        SCOPED_TRACE(text);
        EXPECT_NEAR(conv.ParseRadius(text), want, 1e-12);
    }
}

TEST(OpenAirShapes, CircleHas37PointsAtTheRadiusStartingNorth) {
    auto recs = parse("AC C\nAN Circle\nV X=45:30:00 N 006:10:00 E\nDC 5\n");
    ASSERT_EQ(recs.size(), 1u);
    const Coordinate centre{6.0 + 10.0 / 60.0, 45.5};
    const auto& c = recs[0].Coordinates;
    // 36 steps of 10 degrees, plus the first point once more to close the ring.
    ASSERT_EQ(c.size(), 37u);
    EXPECT_TRUE(c.front() == c.back());
    EXPECT_NEAR(OpenAirToGeoJsonConverter::InitialBearing(centre, c.front()), 0.0, 1e-6);
    EXPECT_GT(c.front().Latitude, centre.Latitude);
    for (const Coordinate& p : c)
        EXPECT_NEAR(nm(centre, p), 5.0, 1e-6);
    // Clockwise: bearings grow.
    EXPECT_GT(turn(centre, c[0], c[1]), 0);

    auto km = parse("AC C\nV X=45:30:00 N 006:10:00 E\nDC 2km\n");
    ASSERT_EQ(km.size(), 1u);
    // 2 km times 0.539957 is 1.079914 nautical miles, so the unit carries through to the points of
    // the circle.
    EXPECT_NEAR(nm(centre, km[0].Coordinates[3]), 1.079914, 1e-6);
}

TEST(OpenAirShapes, ASecondCircleOrACircleAfterPointsIsReportedAndTheFirstShapeKept) {
    Issues issues;
    auto recs =
        parse("AC C\nV X=45:30:00 N 006:10:00 E\nDC 5\nDC 8\n"
              "AC D\nDP 45:00:00 N 006:00:00 E\nDP 45:10:00 N 006:00:00 E\nDP 45:10:00 N 006:10:00 E\n"
              "V X=45:05:00 N 006:05:00 E\nDC 1\n",
              &issues);
    // A second circle added to the first would give more than 37 points, and one added to the
    // three DP points more than 3. The issues carry line numbers of the whole text, not of the
    // record: the refused DC lines are its 4th and 10th.
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].Coordinates.size(), 37u);
    EXPECT_EQ(recs[1].Coordinates.size(), 3u);
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].line, 4u);
    EXPECT_EQ(issues[1].line, 10u);
    EXPECT_NE(issues[0].message.find("first one is kept"), std::string::npos);
}

// A points value of 0 switches off the checks on count and bearings, and the -1 bearings beside it
// are fillers. The direction and step size are still checked.
struct ArcCase {
    const char* name;
    const char* lines; // after the centre
    int points;
    double firstBearing, lastBearing;
    int turnSign; // +1 clockwise, -1 anticlockwise
};

TEST(OpenAirShapes, ArcsTurnInTheDirectionOfTheLastDirectionVariable) {
    const Coordinate centre{6.0, 45.0};
    // The counts include both ends. The 20 degree arcs expect 6 points, five steps of 4 degrees,
    // while longer ones go in steps of 10: 340 degrees give 35 points and 90 degrees give 10. DA
    // from 10 to 350 goes the long way because its direction is clockwise, but the numeric DB
    // picks the 20 degrees across north and turns back.
    const ArcCase cases[] = {
        {"DA clockwise", "DA 5,270,290", 6, 270, 290, +1},
        {"DA clockwise across north", "DA 5,350,10", 6, 350, 10, +1},
        {"DA anticlockwise", "V D=-\nDA 5,290,270", 6, 290, 270, -1},
        {"DA anticlockwise across north", "V D=-\nDA 5,10,350", 6, 10, 350, -1},
        {"DA long way clockwise", "DA 5,10,350", 35, 10, 350, +1},
        {"DA with units", "DA 2km,0,90", 10, 0, 90, +1},
        {"DA full circle", "DA 5,0,360", 37, 0, 0, +1},
        {"D= back to clockwise", "V D=-\nV D=+\nDA 5,270,290", 6, 270, 290, +1},
        // Two points around the centre: from the first to the second.
        {"DB clockwise across north", "DB 45:04:00 N 005:55:00 E,45:04:00 N 006:05:00 E", 0, -1, -1, +1},
        {"DB anticlockwise across north", "V D=-\nDB 45:04:00 N 006:05:00 E,45:04:00 N 005:55:00 E", 0, -1,
         -1, -1},
        // The numeric form takes the shorter way.
        {"DB numeric", "DB 270,290,5", 6, 270, 290, +1},
        {"DB numeric across north", "DB 350,10,5", 6, 350, 10, +1},
        {"DB numeric back across north", "DB 10,350,5", 6, 10, 350, -1},
        {"DB numeric ignores direction", "V D=-\nDB 350,10,5", 6, 350, 10, +1},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        Issues issues;
        auto recs = parse(std::string("AC R\nV X=45:00:00 N 006:00:00 E\n") + c.lines +
                              "\nDP 45:00:00 N 006:00:00 E\nDP 45:00:01 N 006:00:00 E\n",
                          &issues);
        EXPECT_TRUE(issues.empty());
        ASSERT_EQ(recs.size(), 1u);
        // Cuts off the two DP points that follow the arc in the text, leaving what the DA or DB
        // line added. Those two points also keep end() - 2 within the list.
        std::vector<Coordinate> arc(recs[0].Coordinates.begin(), recs[0].Coordinates.end() - 2);
        ASSERT_GE(arc.size(), 2u);
        if (c.points > 0) {
            EXPECT_EQ(static_cast<int>(arc.size()), c.points);
            EXPECT_NEAR(OpenAirToGeoJsonConverter::InitialBearing(centre, arc.front()), c.firstBearing, 1e-6);
            // Adding 360 before fmod brings a negative bearing into range and makes 360 equal to
            // 0, which the full circle needs at its last point.
            EXPECT_NEAR(std::fmod(OpenAirToGeoJsonConverter::InitialBearing(centre, arc.back()) + 360, 360),
                        std::fmod(c.lastBearing + 360, 360), 1e-6);
        }
        for (std::size_t i = 1; i < arc.size(); ++i) {
            // The sign shows that no step runs backwards; a repeated point has a turn of 0, counts
            // as -1 and so fails a clockwise case. The limit of 18 degrees catches an arc drawn
            // with too few points, such as 20 degrees in one step.
            const double t = turn(centre, arc[i - 1], arc[i]);
            EXPECT_EQ(t > 0 ? 1 : -1, c.turnSign) << "step " << i;
            EXPECT_LE(std::abs(t), 18.0);
        }
    }
}

TEST(OpenAirShapes, AnArcBetweenTwoPointsRunsThroughThemAtTheFirstPointsRadius) {
    auto recs = parse("AC R\nV X=45:00:00 N 006:00:00 E\nDB 45:05:00 N 006:00:00 E,44:59:50 N 006:07:04 E\n"
                      "DP 45:00:00 N 006:00:00 E\n");
    ASSERT_EQ(recs.size(), 1u);
    const auto& c = recs[0].Coordinates;
    const Coordinate centre{6.0, 45.0};
    ASSERT_EQ(c.size(), 11u); // just over 90 degrees: 9 segments, then the DP
    EXPECT_NEAR(c.front().Latitude, 45.0 + 5.0 / 60.0, 1e-12);
    EXPECT_NEAR(c[9].Longitude, 6.0 + 7.0 / 60.0 + 4.0 / 3600.0, 1e-12);
    // Runs over points 1 to 8, the ones computed between the two ends. The second given point, at
    // index 9, is kept exactly as written, and its own distance from the centre differs slightly
    // from the first one's; the last point is the DP.
    for (std::size_t i = 1; i + 2 < c.size(); ++i)
        EXPECT_NEAR(nm(centre, c[i]), nm(centre, c.front()), 1e-9);
}

TEST(OpenAirRecords, NamesClassesLimitsAndOtherCommands) {
    auto recs =
        parse("* comment\nAN before any class\nAC D\nAC C\nAN  Lake  TMA \nAL GND\nAH FL95\n"
              "AY TMZ\nAF 123.450\nAY RMZ\nsp 0,1,0,0,255\nDP 45:00:00 N 006:00:00 E\n"
              "DP 45:10:00 N 006:00:00 E\nDP 45:10:00 N 006:10:00 E\n"
              "AC Q\nDP 46:00:00 N 006:00:00 E\nDP 46:10:00 N 006:00:00 E\nDP 46:10:00 N 006:10:00 E\n");
    ASSERT_EQ(recs.size(), 2u); // the "AC D" without points is dropped
    // The name line before the first class belongs to no record and leaves no trace. The name
    // loses its outer spaces but keeps the double one inside.
    EXPECT_EQ(recs[0].Class, "C");
    EXPECT_EQ(recs[0].Name, "Lake  TMA");
    EXPECT_EQ(recs[0].LowerLimit, "GND");
    EXPECT_EQ(recs[0].UpperLimit, "FL95");
    // A repeated AY replaces the value but keeps its first place, ahead of AF, and the lower-case
    // "sp" is stored in capitals.
    const std::vector<std::pair<std::string, std::string>> props{
        {"AY", "RMZ"}, {"AF", "123.450"}, {"SP", "0,1,0,0,255"}};
    EXPECT_EQ(recs[0].AdditionalProperties, props);
    EXPECT_FALSE(recs[1].Name.has_value());

    auto json = conv.ConvertToGeoJson(recs);
    ASSERT_EQ(json["features"].size(), 2u);
    const auto& p0 = json["features"][0]["properties"];
    // Collected by iteration to check the order as well: sorted keys would start with "af", not
    // "name".
    std::vector<std::string> keys;
    for (auto it = p0.begin(); it != p0.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"name", "class", "lowerLimit", "upperLimit", "ay", "af", "sp"}));
    EXPECT_EQ(p0["ay"], "RMZ");
    const auto& p1 = json["features"][1]["properties"];
    EXPECT_EQ(p1["name"], "Unnamed");
    EXPECT_FALSE(p1.contains("lowerLimit"));
    EXPECT_FALSE(p1.contains("upperLimit"));
}

TEST(OpenAirRecords, RingsCloseOnceAndShortRecordsAreLeftOut) {
    auto recs =
        parse("AC A\nDP 45:00:00 N 006:00:00 E\nDP 45:10:00 N 006:00:00 E\n"
              "AC B\nDP 45:00:00 N 006:00:00 E\nDP 45:10:00 N 006:00:00 E\nDP 45:10:00 N 006:10:00 E\n"
              "AC C\nDP 45:00:00 N 006:00:00 E\nDP 45:10:00 N 006:00:00 E\nDP 45:10:00 N 006:10:00 E\n"
              "DP 45.0000000001N 6.0000000001E\n");
    // The record with two points is still parsed; it drops out in the conversion, where a ring
    // needs three. B gets a copy of its first point as its fourth. The fourth point of C lies
    // 1e-10 degrees from the first, so it counts as the closing one and no fifth is added.
    ASSERT_EQ(recs.size(), 3u);
    auto json = conv.ConvertToGeoJson(recs);
    ASSERT_EQ(json["features"].size(), 2u);
    const auto& b = json["features"][0]["geometry"]["coordinates"][0];
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0], b[3]);
    EXPECT_EQ(json["features"][1]["geometry"]["coordinates"][0].size(), 4u); // already closed within 1e-6
    // GeoJSON puts longitude first, the reverse of the DP line.
    EXPECT_EQ(b[1][0], 6.0);
    EXPECT_NEAR(b[1][1].get<double>(), 45.0 + 10.0 / 60.0, 1e-12);
}

TEST(OpenAirBadInput, UnreadableLinesAddNoPointAndAreReportedWithTheirNumbers) {
    Issues issues;
    auto recs = parse("AC C\r\n"                       // 1
                      "AN Bad lines\r\n"               // 2
                      "DP 45:00:00 N 006:00:00 E\r\n"  // 3
                      "DP 95:00:00 N 006:00:00 E\r\n"  // 4 latitude 95
                      "DP garbage\r\n"                 // 5
                      "V X=nowhere\r\n"                // 6
                      "DA 5,270,290\r\n"               // 7 no centre
                      "V X=45:05:00 N 006:05:00 E\r\n" // 8
                      "V D=?\r\n"                      // 9
                      "V nonsense\r\n"                 // 10
                      "DA 5,abc,290\r\n"               // 11
                      "DB 45:00:00 N 006:00:00 E\r\n"  // 12 one point only
                      "DB 1,2\r\n"                     // 13
                      "DP 45:10:00 N 006:00:00 E\r"    // 14 (lone CR)
                      "DP 45:10:00 N 006:10:00 E\n"    // 15
                      "\n"                             // 16
                      "DP 45:10:00 N 006:1\0:00 E\n"s, // 17 NUL byte
                      &issues);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].Coordinates.size(), 3u);
    std::vector<std::size_t> lines;
    for (auto& i : issues)
        lines.push_back(i.line);
    EXPECT_EQ(lines, (std::vector<std::size_t>{4, 5, 6, 7, 9, 10, 11, 12, 13, 17}));
}

TEST(OpenAirBadInput, NulBytesInTheTextAreReadAsJunk) {
    const std::string text("AC C\nAN A\0B\nDP 45:00:00 N 006:00:00 E\nDP 45:10:00 N 006:00:00 E\n"
                           "DP 45:10:00 N 006:10:00 E\n\0\0\0\n"s);
    Issues issues;
    auto recs = parse(text, &issues);
    ASSERT_EQ(recs.size(), 1u);
    // The NUL stays in the name, so the writer has to escape it: a raw control byte inside a JSON
    // string would make the parse below throw.
    EXPECT_EQ(*recs[0].Name, std::string("A\0B", 3));
    // The written text is still valid JSON.
    auto back = nlohmann::json::parse(conv.ConvertString(text, false));
    EXPECT_EQ(back["features"].size(), 1u);
}

TEST(OpenAirBadInput, ALineOver4KbLeavesItsAirspaceOut) {
    Issues issues;
    const std::string pts =
        "DP 45:00:00 N 006:00:00 E\nDP 45:10:00 N 006:00:00 E\nDP 45:10:00 N 006:10:00 E\n";
    // The first AY line is 5003 bytes long and takes the whole of A with it, though its points are
    // readable. The next AC starts afresh, so B is kept.
    auto recs = parse("AC A\nAN Long\nAY " + std::string(5000, 'x') + "\n" + pts + "AC B\nAN Kept\n" + pts +
                          "AY " + std::string(4093, 'y') + "\n",
                      &issues);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(*recs[0].Name, "Kept"); // a line of exactly 4096 bytes is still read
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].line, 3u);
}

TEST(OpenAirBadInput, InvalidUtf8AndJunkStillGiveValidJson) {
    // The bytes ff and fe do not occur in UTF-8, and c3 needs a continuation byte where "("
    // stands. By default nlohmann's dump throws on such text, so the converter has to deal with it
    // for the output to parse.
    const std::string junk =
        "AC \xff\xfe\nAN \xc3\x28 bad\nDP 45:00:00 N 006:00:00 E\nDP 45:10:00 N 006:00:00 E\n"
        "DP 45:10:00 N 006:10:00 E\n\x01\x02\x03 \x80\x81\n";
    auto back = nlohmann::json::parse(conv.ConvertString(junk, false));
    ASSERT_EQ(back["features"].size(), 1u);
    // Empty input still gives a whole collection with an empty array, not null or empty text.
    EXPECT_EQ(nlohmann::json::parse(conv.ConvertString("", false)),
              nlohmann::json::parse(R"({"type":"FeatureCollection","features":[]})"));
}

TEST(OpenAirBadInput, TheLogNamesEachLine) {
    vtest::LogCapture log;
    // The capture has to exist before this call to receive its messages. With no readable point
    // the record is dropped, so the log is what remains of it.
    auto recs = conv.ParseOpenAir("AC C\nDP x\nDP y\n", false);
    EXPECT_TRUE(recs.empty());
    EXPECT_TRUE(log.contains("OpenAir line 2: unreadable point 'x'"));
    EXPECT_TRUE(log.contains("OpenAir line 3: unreadable point 'y'"));
}

std::string readFile(const std::string& path) {
    // Binary mode keeps the line ends as they are in the file. A file that can't be opened gives
    // an empty string, which callers have to check for.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(OpenAirFile, NationalFileShapesConvertToTheExpectedGeoJson) {
    const std::string dir = std::string(VALLORA_TEST_DATA_DIR) + "/airspace/";
    const std::string text = readFile(dir + "national-sample.txt");
    ASSERT_FALSE(text.empty());
    vtest::LogCapture log;
    // ordered_json keeps the keys in the order of the text, so comparing the properties below also
    // compares their order.
    const auto got = nlohmann::ordered_json::parse(conv.ConvertString(text, false));
    const auto want = nlohmann::ordered_json::parse(readFile(dir + "national-sample.geojson"));
    ASSERT_EQ(got["features"].size(), want["features"].size());
    for (std::size_t i = 0; i < want["features"].size(); ++i) {
        SCOPED_TRACE(i);
        const auto& g = got["features"][i];
        const auto& w = want["features"][i];
        EXPECT_EQ(g["properties"], w["properties"]);
        EXPECT_EQ(g["geometry"]["type"], w["geometry"]["type"]);
        const auto& gr = g["geometry"]["coordinates"][0];
        const auto& wr = w["geometry"]["coordinates"][0];
        // Equal sizes are required before the points are compared by index. The tolerance of 1e-9
        // degrees, about 0.1 mm on the ground, leaves room for rounding in computed arc points.
        ASSERT_EQ(gr.size(), wr.size());
        for (std::size_t k = 0; k < gr.size(); ++k) {
            EXPECT_NEAR(gr[k][0].get<double>(), wr[k][0].get<double>(), 1e-9);
            EXPECT_NEAR(gr[k][1].get<double>(), wr[k][1].get<double>(), 1e-9);
        }
    }
    // The sample must convert without a single log line. The message after << is evaluated on
    // failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

} // namespace
