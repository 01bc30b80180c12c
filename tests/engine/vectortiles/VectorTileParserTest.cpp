// The vector-tile reader on fixture tiles written with protozero.
#include "engine/vectortiles/VectorTileParser.h"
#include "engine/tiles/TileUtils.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/vectortiles/MvtBuilder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace vtest::mvt;
using vtest::IsOk;

// Builds small vector tiles in memory, reads them back through VectorTileParser and compares the
// points, polylines and texts with expected values. Tests fill a Layer themselves or go through
// onePointTile or oneLineTile, decode with pointsOf or linesOf, and check positions against place,
// which repeats the mapping from tile units to degrees. kTile supplies the box to the reader and
// to place, so both sides must keep using it. Near the end, FindIntersection, ZigZagDecode and
// ToString are called directly, without a tile.
const GoogleTile kTile(2118, 1459, 12);

// Held as float because the reader's coordinates are compared in that type; a double here would
// differ from them in its last digits and break the exact comparisons.
struct Expected {
    float lat, lng;
};

// Where the reader puts tile coordinates (x, y) of a layer with extent e.
Expected place(double x, double y, double e = 4096) {
    // y grows downwards in a tile while latitude grows northwards, hence 1 - y / e: y = 0 gives
    // northLat and y = 4096 gives southLat. The sum runs in double and is narrowed once at the
    // end; tests that compare with EXPECT_EQ depend on this rounding giving the reader's float.
    const TileBounds b = TileUtils::getGoogleTileBounds(kTile);
    return {static_cast<float>(b.southLat + (1.0 - y / e) * (b.northLat - b.southLat)),
            static_cast<float>(b.westLong + x / e * (b.eastLong - b.westLong))};
}

// A failed read is recorded as a test failure and gives an empty list, so the caller goes on.
// Callers therefore assert the size before they index into the result.
std::vector<VectorTilePoint> pointsOf(const Bytes& tile) {
    auto r = VectorTileParser::getPoints(tile, kTile);
    EXPECT_THAT(r, IsOk());
    return r ? *r : std::vector<VectorTilePoint>{};
}

// Works like pointsOf. A tile without any line to show is a successful read with an empty list, so
// emptiness alone does not mean an error.
std::vector<VectorTilePolyline> linesOf(const Bytes& tile) {
    auto r = VectorTileParser::getPolylines(tile, kTile);
    EXPECT_THAT(r, IsOk());
    return r ? *r : std::vector<VectorTilePolyline>{};
}

// An extent of nullopt leaves the field out of the layer, which is a different input from a
// declared 0; the extent test needs both.
Bytes onePointTile(Pt p, std::optional<std::uint32_t> extent = 4096,
                   std::vector<std::pair<std::string, Value>> props = {}) {
    Layer l{.name = "l", .extent = extent};
    l.features.push_back({.type = GeomType::Point, .properties = std::move(props), .geometry = points({p})});
    return encodeTile({l});
}

// The geometry comes as raw command integers, so callers can pass sequences that the line helpers
// would not produce. The clipping test reads the default property name = r back from each stretch.
Bytes oneLineTile(const std::vector<std::uint32_t>& geometry,
                  std::vector<std::pair<std::string, Value>> props = {{"name", Value::text("r")}}) {
    Layer l{.name = "routes"};
    l.features.push_back(
        {.type = GeomType::LineString, .properties = std::move(props), .geometry = geometry});
    return encodeTile({l});
}

// All four cases describe the same spot, a quarter from the west and three quarters down:
// 1024/4096, 128/512 and 2048/8192 are all 0.25. A declared extent of 0 must be read as 4096, as a
// missing one is, since it would otherwise be a divisor of zero.
TEST(VectorTileParser, ExtentMapsTileCoordinatesOntoTheBox) {
    struct Case {
        const char* name;
        std::optional<std::uint32_t> declared;
        Pt p;
        double readExtent;
    } cases[] = {
        {"extent 0", 0, {1024, 3072}, 4096},
        {"no extent field", std::nullopt, {1024, 3072}, 4096},
        {"extent 512", 512, {128, 384}, 512},
        {"extent 8192", 8192, {2048, 6144}, 8192},
    };
    for (const Case& c : cases) {
        auto pts = pointsOf(onePointTile(c.p, c.declared));
        ASSERT_EQ(pts.size(), 1u) << c.name;
        const Expected e = place(c.p.x, c.p.y, c.readExtent);
        EXPECT_EQ(pts[0].lat, e.lat) << c.name;
        EXPECT_EQ(pts[0].lng, e.lng) << c.name;
        // x and y stay in the layer's own units; they are not rescaled to 4096. With extent 512
        // the point still reports 128, 384.
        EXPECT_EQ(pts[0].x, c.p.x) << c.name;
        EXPECT_EQ(pts[0].y, c.p.y) << c.name;
    }
}

// Both ends of the range belong to the tile: 0 and 4096 are kept on either axis, while -1 and 4097
// are dropped. One axis out of range is enough to lose the point.
TEST(VectorTileParser, PointsOnTheEdgesAreKeptAndOutsideDropped) {
    const TileBounds b = TileUtils::getGoogleTileBounds(kTile);
    struct Case {
        Pt p;
        bool kept;
    } cases[] = {
        {{0, 2048}, true},   {{4096, 2048}, true},  {{2048, 0}, true},   {{2048, 4096}, true},
        {{0, 0}, true},      {{4096, 4096}, true},  {{-1, 2048}, false}, {{4097, 2048}, false},
        {{2048, -1}, false}, {{2048, 4097}, false},
    };
    for (const Case& c : cases) {
        auto pts = pointsOf(onePointTile(c.p));
        EXPECT_EQ(pts.size(), c.kept ? 1u : 0u) << c.p.x << "," << c.p.y;
    }
    // A point on an edge must land on exactly the float of that bound, with no rounding drift from
    // the interpolation; x = 0 gives westLong and x = 4096 gives eastLong.
    auto west = pointsOf(onePointTile({0, 2048}));
    ASSERT_EQ(west.size(), 1u);
    EXPECT_EQ(west[0].lng, static_cast<float>(b.westLong));
    auto northEast = pointsOf(onePointTile({4096, 0}));
    ASSERT_EQ(northEast.size(), 1u);
    EXPECT_EQ(northEast[0].lng, static_cast<float>(b.eastLong));
    EXPECT_EQ(northEast[0].lat, static_cast<float>(b.northLat));
}

// Property values are handed on as text, whatever their type in the tile. A float is written with
// its own shorter precision (1/3 gives 0.3333333), large and small magnitudes switch to an
// exponent of at least two digits (1E+07, 1E-05), and booleans are capitalised.
TEST(VectorTileParser, ValueTexts) {
    struct Case {
        Value v;
        const char* text;
    } cases[] = {
        {Value::text("Pic"), "Pic"},
        {Value::text(""), ""},
        {Value::ofInt(1), "1"},
        {Value::ofInt(-42), "-42"},
        {Value::ofSint(-3), "-3"},
        {Value::ofUint(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Value::ofFloat(0.5f), "0.5"},
        {Value::ofFloat(1.f / 3.f), "0.3333333"},
        {Value::ofFloat(1e7f), "1E+07"},
        {Value::ofDouble(0.1), "0.1"},
        {Value::ofDouble(1e-5), "1E-05"},
        {Value::ofDouble(45.8325), "45.8325"},
        {Value::ofBool(true), "True"},
        {Value::ofBool(false), "False"},
    };
    for (const Case& c : cases) {
        auto pts = pointsOf(onePointTile({1, 1}, 4096, {{"k", c.v}}));
        ASSERT_EQ(pts.size(), 1u) << c.text;
        EXPECT_EQ(pts[0].properties.at("k"), c.text);
    }
}

// The cases pin the order string, float, double, int, uint, sint, bool, mostly by neighbouring
// pairs. Each lists the losing field ahead of the winner, so a reader that simply took the first
// listed field would fail. A value with no field at all gives an empty text and still keeps its
// key.
TEST(VectorTileParser, ValueWithSeveralFieldsTakesTheFirstInOrderOfPreference) {
    struct Case {
        std::vector<Value> fields;
        const char* text;
    } cases[] = {
        {{Value::ofBool(true), Value::ofInt(7), Value::text("s")}, "s"},
        {{Value::ofDouble(2.5), Value::ofFloat(1.5f)}, "1.5"},
        {{Value::ofBool(false), Value::ofDouble(2.5)}, "2.5"},
        {{Value::ofUint(5), Value::ofInt(-1)}, "-1"},
        {{Value::ofSint(9), Value::ofUint(4)}, "4"},
        {{Value::ofBool(true), Value::ofSint(-9)}, "-9"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        Layer l{.name = "l", .extraKeys = {"k"}, .extraValueMessages = {valueMessage(c.fields)}};
        // Raw tags are index pairs, key first and value second: {0, 0} joins extraKeys[0] to
        // extraValueMessages[0].
        l.features.push_back({.type = GeomType::Point,
                              .rawTags = std::vector<std::uint32_t>{0, 0},
                              .geometry = points({{1, 1}})});
        auto pts = pointsOf(encodeTile({l}));
        ASSERT_EQ(pts.size(), 1u) << c.text;
        EXPECT_EQ(pts[0].properties.at("k"), c.text);
    }
}

// What counts is whether the value is a whole number that fits, not its type in the tile: the text
// 4807 and the float 2500 both work. A fraction, a word, a number beyond 32 bits such as 1e10, or
// no ele key at all leaves the altitude at 0, and the point is kept.
TEST(VectorTileParser, EleGivesTheAltitudeOnlyWhenItIsAnInteger) {
    struct Case {
        std::vector<std::pair<std::string, Value>> props;
        std::int32_t altitude;
    } cases[] = {
        {{{"ele", Value::ofInt(3000)}}, 3000},  {{{"ele", Value::ofSint(-12)}}, -12},
        {{{"ele", Value::text("4807")}}, 4807}, {{{"ele", Value::ofFloat(2500.f)}}, 2500},
        {{{"ele", Value::text("3000.5")}}, 0},  {{{"ele", Value::ofDouble(1e10)}}, 0},
        {{{"ele", Value::text("high")}}, 0},    {{{"name", Value::text("Pic")}}, 0},
    };
    for (const Case& c : cases) {
        auto pts = pointsOf(onePointTile({1, 1}, 4096, c.props));
        ASSERT_EQ(pts.size(), 1u);
        EXPECT_EQ(pts[0].altitude, c.altitude) << pts[0].ToString();
    }
}

TEST(VectorTileParser, ARepeatedKeyKeepsItsLastValue) {
    Layer l{.name = "l",
            .extraKeys = {"ele", "rank"},
            .extraValueMessages = {valueMessage({Value::ofInt(1200)}), valueMessage({Value::ofInt(2400)}),
                                   valueMessage({Value::ofInt(1)})}};
    // The pairs read ele = 1200, rank = 1, ele = 2400. The second ele replaces the first in the
    // map and must also reach the altitude, so the two cannot disagree; two keys remain from three
    // pairs.
    l.features.push_back({.type = GeomType::Point,
                          .rawTags = std::vector<std::uint32_t>{0, 0, 1, 2, 0, 1},
                          .geometry = points({{1, 1}})});
    auto pts = pointsOf(encodeTile({l}));
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0].properties.at("ele"), "2400");
    EXPECT_EQ(pts[0].altitude, 2400);
    EXPECT_EQ(pts[0].properties.size(), 2u);
}

// Coordinates are tested one by one, so an outside one costs only itself. The cursor must still
// move through (-5, 0), because the geometry is stored as deltas: (50, 60) is reached by +55, +60
// from there.
TEST(VectorTileParser, AMultiPointGivesOnePointPerCoordinateEachWithItsOwnPlace) {
    Layer l{.name = "l"};
    l.features.push_back({.type = GeomType::Point,
                          .properties = {{"name", Value::text("trio")}},
                          .geometry = points({{10, 20}, {30, 40}, {-5, 0}, {50, 60}})});
    auto pts = pointsOf(encodeTile({l}));
    ASSERT_EQ(pts.size(), 3u); // (-5, 0) lies outside
    const Pt want[] = {{10, 20}, {30, 40}, {50, 60}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pts[i].x, want[i].x);
        EXPECT_EQ(pts[i].y, want[i].y);
        EXPECT_EQ(pts[i].lng, place(want[i].x, want[i].y).lng);
        EXPECT_EQ(pts[i].properties.at("name"), "trio");
    }
}

// Line and polygon features add one point at their first vertex, bare of properties even when the
// feature has some. A feature without a type is treated the same way.
TEST(VectorTileParser, LinesAndPolygonsGiveTheirFirstPointWithoutProperties) {
    Layer l{.name = "mixed"};
    l.features.push_back({.type = GeomType::LineString,
                          .properties = {{"name", Value::text("r")}},
                          .geometry = line({{100, 100}, {200, 200}})});
    l.features.push_back(
        {.type = GeomType::Polygon,
         .properties = {{"class", Value::text("lake")}},
         .geometry = Geometry().moveTo({{300, 300}}).lineTo({{400, 300}, {400, 400}}).closePath().ints});
    // Its first vertex lies outside, so the feature gives no point at all; the reader does not
    // move on to the inside vertex (200, 200). Four features therefore leave three points.
    l.features.push_back({.type = GeomType::LineString, .geometry = line({{-100, 100}, {200, 200}})});
    l.features.push_back({.type = std::nullopt, .geometry = points({{7, 8}})});
    auto pts = pointsOf(encodeTile({l}));
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[0].x, 100);
    EXPECT_EQ(pts[1].x, 300);
    EXPECT_EQ(pts[2].x, 7);
    for (const auto& p : pts) {
        EXPECT_TRUE(p.properties.empty());
        EXPECT_EQ(p.layerName, "mixed");
    }
}

TEST(VectorTileParser, ResultsComeInLayerThenFeatureOrder) {
    auto pts = pointsOf(sampleTile());
    std::vector<std::string> seen;
    for (const auto& p : pts)
        seen.push_back(p.layerName + ":" + (p.properties.contains("name") ? p.properties.at("name") : "-"));
    EXPECT_EQ(seen, (std::vector<std::string>{"mountain_peak:Pic", "mountain_peak:Dent", "mountain_peak:Dent",
                                              "skitour_routes:-", "skitour_routes:-", "water:-"}));
    auto lines = linesOf(sampleTile());
    std::vector<std::string> names;
    for (const auto& l : lines)
        names.push_back(l.layerName + ":" + l.properties.at("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"skitour_routes:Couloir", "skitour_routes:Traverse",
                                               "skitour_routes:Traverse", "skitour_routes:Across"}));
}

// read must agree with getPoints and getPolylines on how much it finds. The time is passed in
// rather than taken from a clock, which lets the test compare it exactly.
TEST(VectorTileParser, ReadGivesBothListsAndStampsLinePointsWithTheParseTime) {
    const auto at = plat::DateTime::make(2026, 3, 1, 12, 30).value();
    auto content = VectorTileParser::read(sampleTile(), kTile, at);
    ASSERT_THAT(content, IsOk());
    EXPECT_EQ(content->points.size(), pointsOf(sampleTile()).size());
    ASSERT_EQ(content->polylines.size(), linesOf(sampleTile()).size());
    for (const auto& l : content->polylines)
        for (const auto& p : l.points) {
            EXPECT_EQ(p->dateTime, at);
            EXPECT_EQ(p->altitude, 0.f);
        }
}

// A second MoveTo starts a new polyline instead of extending the first, and the feature's
// properties are repeated on both parts.
TEST(VectorTileParser, AMultiLineGivesOnePolylinePerPartEachWithAllProperties) {
    auto lines =
        linesOf(oneLineTile(multiLine({{{100, 100}, {200, 200}, {300, 100}}, {{1000, 1000}, {1100, 1200}}}),
                            {{"name", Value::text("Traverse")}, {"difficulty", Value::ofInt(3)}}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points.size(), 3u);
    EXPECT_EQ(lines[1].points.size(), 2u);
    for (auto& l : lines) {
        EXPECT_EQ(l.layerName, "routes");
        EXPECT_EQ(l.properties,
                  (std::map<std::string, std::string>{{"difficulty", "3"}, {"name", "Traverse"}}));
    }
    // Each part's first point is where its own MoveTo put the cursor.
    EXPECT_EQ(lines[1].points[0]->lng, place(1000, 1000).lng);
    // Points are held by pointer, so two parts sharing one object would change together.
    EXPECT_NE(lines[0].points[0].get(), lines[1].points[0].get());
}

// The stop command comes between two LineTo commands. The line keeps the two vertices it had, and
// the later LineTo neither extends it nor starts another one; the tile still reads without an
// error.
TEST(VectorTileParser, ClosePathAndUnknownCommandsEndTheLine) {
    for (std::uint32_t stop : {kClosePath, 3u, 0u}) {
        auto g = Geometry()
                     .moveTo({{10, 10}})
                     .lineTo({{100, 100}})
                     .raw(command(stop, 1))
                     .lineTo({{200, 200}})
                     .ints;
        auto lines = linesOf(oneLineTile(g));
        ASSERT_EQ(lines.size(), 1u) << stop;
        EXPECT_EQ(lines[0].points.size(), 2u) << stop;
    }
}

// The same drawable geometry is used under three other types, so the feature type alone decides
// that no polyline comes out.
TEST(VectorTileParser, OnlyLineStringFeaturesGivePolylines) {
    Layer l{.name = "l"};
    const auto g = line({{10, 10}, {100, 100}});
    l.features.push_back({.type = GeomType::Polygon, .geometry = g});
    l.features.push_back({.type = GeomType::Point, .geometry = g});
    l.features.push_back({.type = std::nullopt, .geometry = g});
    EXPECT_TRUE(linesOf(encodeTile({l})).empty());
}

// Lines are clipped segment by segment: every stretch inside the tile is a polyline of its own that
// starts and ends on the border. (The Part's walk joined the exit crossing straight to the next
// inside vertex, and started an entering line at its first inside vertex.)
TEST(VectorTileParser, LinesAreClippedToTheTileStretchByStretch) {
    using Run = std::vector<Pt>;
    // The expected runs are in tile units. On exit and re-entry, the segment from (100, 100) to
    // (-100, 300) meets x = 0 halfway, at y = 200, and the way back meets it at y = 400. Touching
    // the border from inside does not split a line, and a run that shrinks to a single position,
    // as at a grazed corner or a lone vertex, is left out.
    struct Case {
        const char* name;
        std::vector<Pt> line;
        std::vector<Run> runs;
    } cases[] = {
        {"inside", {{100, 100}, {200, 200}, {300, 100}}, {{{100, 100}, {200, 200}, {300, 100}}}},
        {"starting outside starts at its border crossing",
         {{-100, 1000}, {100, 1000}, {200, 1000}},
         {{{0, 1000}, {100, 1000}, {200, 1000}}}},
        {"exit and re-entry give two stretches, no chord",
         {{100, 100}, {-100, 300}, {100, 500}},
         {{{100, 100}, {0, 200}}, {{0, 400}, {100, 500}}}},
        {"outside vertices between exit and re-entry add no border point",
         {{100, 100}, {-100, 100}, {-200, 300}, {-100, 500}, {100, 500}},
         {{{100, 100}, {0, 100}}, {{0, 500}, {100, 500}}}},
        {"through the tile", {{-100, 2048}, {4196, 2048}}, {{{0, 2048}, {4096, 2048}}}},
        {"vertex on the edge", {{100, 100}, {0, 100}, {100, 200}}, {{{100, 100}, {0, 100}, {100, 200}}}},
        {"leaving from an edge vertex", {{100, 100}, {0, 100}, {-100, 100}}, {{{100, 100}, {0, 100}}}},
        {"along the west edge", {{0, 100}, {0, 200}}, {{{0, 100}, {0, 200}}}},
        {"outside", {{-10, -10}, {-20, 5000}}, {}},
        {"grazing a corner", {{-10, 10}, {10, -10}}, {}},
        {"a lone vertex", {{100, 100}}, {}},
        {"repeated vertices", {{100, 100}, {100, 100}, {200, 200}, {200, 200}}, {{{100, 100}, {200, 200}}}},
        {"out the north, in the south",
         {{1000, 100}, {1000, -100}, {5000, -100}, {5000, 5000}, {3000, 5000}, {3000, 4000}},
         {{{1000, 100}, {1000, 0}}, {{3000, 4096}, {3000, 4000}}}},
    };
    for (const Case& c : cases) {
        auto lines = linesOf(oneLineTile(line(c.line)));
        // These size checks are fatal because the loops below index by the expected runs; a
        // missing stretch would otherwise be read out of bounds.
        ASSERT_EQ(lines.size(), c.runs.size()) << c.name;
        for (std::size_t r = 0; r < c.runs.size(); ++r) {
            ASSERT_EQ(lines[r].points.size(), c.runs[r].size()) << c.name << ", stretch " << r;
            for (std::size_t i = 0; i < c.runs[r].size(); ++i) {
                const Expected e = place(c.runs[r][i].x, c.runs[r][i].y);
                // Crossings come out of a division, so a small tolerance is allowed. It is tight:
                // floats between 32 and 64 lie about 3.8e-6 apart, so a latitude in that range has
                // to match exactly.
                EXPECT_NEAR(lines[r].points[i]->lat, e.lat, 1e-6)
                    << c.name << ", stretch " << r << ", point " << i;
                EXPECT_NEAR(lines[r].points[i]->lng, e.lng, 1e-6)
                    << c.name << ", stretch " << r << ", point " << i;
            }
            EXPECT_EQ(lines[r].properties.at("name"), "r");
        }
    }
}

// Checks general rules on a larger tile instead of listed results: at least two points in a
// stretch, no two neighbours at the same place, and nothing beyond the box. Neighbours are
// compared after narrowing, since distinct tile positions could still round to one float.
TEST(VectorTileParser, NoStretchRepeatsAPoint) {
    auto lines = linesOf(realisticTile(7));
    ASSERT_FALSE(lines.empty());
    const TileBounds b = TileUtils::getGoogleTileBounds(kTile);
    for (const auto& l : lines) {
        ASSERT_GE(l.points.size(), 2u);
        for (std::size_t i = 1; i < l.points.size(); ++i)
            EXPECT_FALSE(l.points[i]->lat == l.points[i - 1]->lat &&
                         l.points[i]->lng == l.points[i - 1]->lng);
        for (const auto& p : l.points) {
            // The bounds are narrowed as well, because a point on the border may round to a float
            // just past the double bound.
            EXPECT_GE(p->lng, static_cast<float>(b.westLong));
            EXPECT_LE(p->lng, static_cast<float>(b.eastLong));
            EXPECT_GE(p->lat, static_cast<float>(b.southLat));
            EXPECT_LE(p->lat, static_cast<float>(b.northLat));
        }
    }
}

// The result is the first hit in the fixed order of sides, not the one nearest the start. From
// (-2, 3) to (3, -2) the south side is met first, at lng 1, yet the answer is the west crossing at
// lat 1. Only the segment itself counts: one running from lng 11 to 12 is not extended back to the
// east side.
TEST(VectorTileParser, FindIntersectionTriesWestEastSouthNorth) {
    const TileBounds box{.southLat = 0, .westLong = 0, .northLat = 10, .eastLong = 10};
    struct Case {
        const char* name;
        float fromLat, fromLng, toLat, toLng;
        std::optional<std::pair<float, float>> hit; // lat, lng
    } cases[] = {
        {"west before east, though east comes first along the segment", 5, 15, 5, -5, std::pair{5.f, 0.f}},
        {"west before south, though south comes first", -2, 3, 3, -2, std::pair{1.f, 0.f}},
        {"east before north, though north comes first", 11, 8, 7, 12, std::pair{9.f, 10.f}},
        {"south before north, though north comes first", 15, 5, -5, 5, std::pair{0.f, 5.f}},
        {"north only", 5, 5, 15, 5, std::pair{10.f, 5.f}},
        {"inside: no crossing", 5, 5, 6, 6, std::nullopt},
        {"parallel outside", 20, 0, 20, 10, std::nullopt},
        {"pointing away", 5, 11, 5, 12, std::nullopt},
        {"a single point", 5, 5, 5, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        auto hit = VectorTileParser::FindIntersection(VL_Location(c.fromLat, c.fromLng, 30.f),
                                                      VL_Location(c.toLat, c.toLng, 40.f), box);
        ASSERT_EQ(hit.has_value(), c.hit.has_value()) << c.name;
        if (!hit) continue;
        EXPECT_FLOAT_EQ(hit->lat, c.hit->first) << c.name;
        EXPECT_FLOAT_EQ(hit->lng, c.hit->second) << c.name;
        // The ends carry altitudes 30 and 40, so 0 shows that the crossing neither interpolates
        // nor copies them.
        EXPECT_EQ(hit->altitude, 0.f) << c.name;
    }
}

TEST(VectorTileParser, ZigZagDecode) {
    // Checked at compile time too, so the function must stay constexpr. For 3: half is 1, the low
    // bit says negative, and 1 with all bits inverted is -2.
    static_assert(VectorTileParser::ZigZagDecode(3) == -2);
    // The last two pairs are the limits of the 32-bit range. The minimum is written as -2147483647
    // - 1 because the literal 2147483648 does not fit a 32-bit int.
    const std::pair<std::uint32_t, std::int32_t> cases[] = {
        {0, 0}, {1, -1}, {2, 1}, {3, -2}, {4, 2}, {4294967294u, 2147483647}, {4294967295u, -2147483647 - 1},
    };
    for (auto [n, v] : cases) {
        EXPECT_EQ(VectorTileParser::ZigZagDecode(n), v) << n;
        EXPECT_EQ(VectorTileParser::ZigZagDecode(zigzag(v)), v);
    }
}

TEST(VectorTileParser, PointText) {
    VectorTilePoint p;
    p.layerName = "mountain_peak";
    p.x = 100;
    p.y = 200;
    p.lat = 45.5f;
    p.lng = 6.25f;
    p.altitude = 3000;
    // With no properties the text still ends in the label and a space.
    EXPECT_EQ(p.ToString(),
              "layer: mountain_peak x: 100 y: 200 lat: 45.5 lng: 6.25 altitude: 3000 properties: ");
    // Entered as name, ele but printed as ele, name: the map sorts by key, so the text does not
    // depend on the order of insertion.
    p.properties = {{"name", "Pic"}, {"ele", "3000"}};
    p.lat = 45.83251f;
    EXPECT_EQ(p.ToString(), "layer: mountain_peak x: 100 y: 200 lat: 45.83251 lng: 6.25 altitude: 3000 "
                            "properties: ele: 3000, name: Pic");
}

} // namespace
