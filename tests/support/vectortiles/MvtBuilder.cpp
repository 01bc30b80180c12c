/*
 * Builds vector tiles as protobuf bytes for tests, both well-formed and broken ones. Geometry and
 * its helpers turn points into command integers, features carry these with their properties, and
 * encodeLayer and encodeTile wrap the features into messages. The sample, served and realistic
 * tiles take that path; the broken ones also write fields by hand, to reach wire types and indexes
 * that the normal path would not produce. Inner messages are completed as strings before the outer
 * one adds them, because a length goes ahead of the content.
 */
#include "tests/support/vectortiles/MvtBuilder.h"

#include <protozero/pbf_writer.hpp>

#include <map>
#include <random>

namespace vtest::mvt {

namespace pz = protozero;

// The kind set here decides which member writeValueField reads, so each factory must set the
// matching pair.
Value Value::text(std::string v) {
    Value x;
    x.kind = Kind::String;
    x.s = std::move(v);
    return x;
}
Value Value::ofFloat(float v) {
    Value x;
    x.kind = Kind::Float;
    x.f = v;
    return x;
}
Value Value::ofDouble(double v) {
    Value x;
    x.kind = Kind::Double;
    x.d = v;
    return x;
}
Value Value::ofInt(std::int64_t v) {
    Value x;
    x.kind = Kind::Int;
    x.i = v;
    return x;
}
Value Value::ofUint(std::uint64_t v) {
    Value x;
    x.kind = Kind::Uint;
    x.u = v;
    return x;
}
// Shares the member `i` with ofInt; the kind alone selects the zigzag encoding when the value is
// written.
Value Value::ofSint(std::int64_t v) {
    Value x;
    x.kind = Kind::Sint;
    x.i = v;
    return x;
}
Value Value::ofBool(bool v) {
    Value x;
    x.kind = Kind::Bool;
    x.b = v;
    return x;
}

// The low three bits hold the command and the other 29 the count: command(2, 3) is 2 + 24 = 26. A
// count above 2^29 - 1 loses its top bits in the shift.
std::uint32_t command(std::uint32_t id, std::uint32_t count) {
    return (id & 0x7u) | (count << 3u);
}

// Maps 0, -1, 1, -2 to 0, 1, 2, 3, so that small negative steps stay short as varints.
std::uint32_t zigzag(std::int32_t v) {
    return pz::encode_zigzag32(v);
}

// Writes each point as a step from the one before, x then y. The cursor lives as long as the
// Geometry, across commands. From a fresh one, (10, 10) and (50, 10) become 20, 20, 80, 0.
void Geometry::params(const std::vector<Pt>& pts) {
    for (const Pt& p : pts) {
        ints.push_back(zigzag(p.x - cursor_.x));
        ints.push_back(zigzag(p.y - cursor_.y));
        cursor_ = p;
    }
}
// The count is in points, while two integers follow for each. An empty list still writes a
// command, with count 0.
Geometry& Geometry::moveTo(const std::vector<Pt>& pts) {
    ints.push_back(command(kMoveTo, static_cast<std::uint32_t>(pts.size())));
    params(pts);
    return *this;
}
Geometry& Geometry::lineTo(const std::vector<Pt>& pts) {
    ints.push_back(command(kLineTo, static_cast<std::uint32_t>(pts.size())));
    params(pts);
    return *this;
}
// Has no parameters and leaves the cursor on the last vertex, not on the ring's start, so a
// following moveTo is measured from that vertex.
Geometry& Geometry::closePath() {
    ints.push_back(command(kClosePath, 1));
    return *this;
}
// Does not move the cursor: points added afterwards are still measured from the last one given to
// moveTo or lineTo.
Geometry& Geometry::raw(std::uint32_t integer) {
    ints.push_back(integer);
    return *this;
}

// Puts all points under one MoveTo, so a longer list makes a multipoint and not several features.
std::vector<std::uint32_t> points(const std::vector<Pt>& pts) {
    return Geometry().moveTo(pts).ints;
}

std::vector<std::uint32_t> line(const std::vector<Pt>& pts) {
    return multiLine({pts});
}

// One Geometry serves all parts, so each start is relative to the end of the part before: after a
// part ending at (200, 200), a start at (300, 300) is written as the step (100, 100).
std::vector<std::uint32_t> multiLine(const std::vector<std::vector<Pt>>& parts) {
    Geometry g;
    for (const auto& part : parts) {
        // front() on an empty part would be undefined.
        if (part.empty()) continue;
        g.moveTo({part.front()});
        // A part of one point gets its MoveTo alone, because a LineTo with count 0 would be
        // malformed.
        if (part.size() > 1) g.lineTo(std::vector<Pt>(part.begin() + 1, part.end()));
    }
    return g.ints;
}

namespace {

// The field numbers are those of the vector tile format's Value message and must not be
// renumbered. Int and Sint differ on the wire: a negative Int takes ten bytes, while a small
// negative Sint takes one after zigzag.
void writeValueField(pz::pbf_writer& w, const Value& v) {
    switch (v.kind) {
    case Value::Kind::String:
        w.add_string(1, v.s);
        break;
    case Value::Kind::Float:
        w.add_float(2, v.f);
        break;
    case Value::Kind::Double:
        w.add_double(3, v.d);
        break;
    case Value::Kind::Int:
        w.add_int64(4, v.i);
        break;
    case Value::Kind::Uint:
        w.add_uint64(5, v.u);
        break;
    case Value::Kind::Sint:
        w.add_sint64(6, v.i);
        break;
    case Value::Kind::Bool:
        w.add_bool(7, v.b);
        break;
    }
}

Bytes toBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// A tile of one layer message given as bytes.
Bytes tileOfLayerMessage(const std::string& layer) {
    std::string out;
    pz::pbf_writer tile(out);
    tile.add_message(3, layer);
    return toBytes(out);
}

// A tile with one layer "l" holding one feature message.
Bytes tileOfFeatureMessage(const std::string& feature, const std::vector<std::string>& keys = {"k"},
                           const std::vector<Value>& values = {Value::text("v")}) {
    std::string layer;
    pz::pbf_writer l(layer);
    l.add_uint32(15, 2);
    l.add_string(1, "l");
    l.add_message(2, feature);
    // By default the tables hold one key and one value, so (0, 0) is the only tag pair in range.
    // The cases in brokenTiles with an index past the end rely on this.
    for (const auto& k : keys)
        l.add_string(3, k);
    for (const auto& v : values)
        l.add_message(4, valueMessage({v}));
    l.add_uint32(5, 4096);
    return tileOfLayerMessage(layer);
}

// A point feature message at (1, 1) whose fields can be replaced one by one.
std::string pointFeature(const std::vector<std::uint32_t>& tags = {0, 0}, bool writeTags = true) {
    std::string f;
    pz::pbf_writer w(f);
    if (writeTags) w.add_packed_uint32(2, tags.begin(), tags.end());
    w.add_enum(3, 1);
    const auto g = points({{1, 1}});
    w.add_packed_uint32(4, g.begin(), g.end());
    return f;
}

} // namespace

// Normally called with one value. Several put more than one field into the same message, and an
// empty list gives an empty message.
std::string valueMessage(const std::vector<Value>& fields) {
    std::string out;
    pz::pbf_writer w(out);
    for (const Value& v : fields)
        writeValueField(w, v);
    return out;
}

// Encodes the features first, because that is what fills the key and value tables, and then writes
// the layer. Two features {name: A, ele: 5} and {name: B, ele: 5} get the tags 0,0,1,1 and
// 0,2,1,1: the keys and the value 5 are stored once.
std::string encodeLayer(const Layer& layer) {
    std::vector<std::string> keys;
    std::vector<Value> values;
    std::map<std::string, std::uint32_t> keyIndex;
    std::vector<std::string> featureMessages;
    auto intern = [&](const std::string& k, const Value& v, std::vector<std::uint32_t>& tags) {
        // The size before insertion is the position the key is about to take, so the map and the
        // list agree as long as both grow together here.
        auto [it, added] = keyIndex.try_emplace(k, static_cast<std::uint32_t>(keys.size()));
        if (added) keys.push_back(k);
        std::uint32_t vi = 0;
        // Values are compared one by one, so the cost grows with the number of distinct values in
        // the layer.
        for (; vi < values.size(); ++vi)
            if (values[vi] == v) break;
        if (vi == values.size()) values.push_back(v);
        tags.push_back(it->second);
        tags.push_back(vi);
    };
    for (const Feature& f : layer.features) {
        // Raw tags are written as given: the feature's properties are then ignored and add nothing
        // to the tables. This is how a test can point at any index, valid or not.
        std::vector<std::uint32_t> tags;
        if (f.rawTags)
            tags = *f.rawTags;
        else
            for (const auto& [k, v] : f.properties)
                intern(k, v, tags);
        std::string fm;
        pz::pbf_writer w(fm);
        if (f.id) w.add_uint64(1, *f.id);
        if (!tags.empty()) w.add_packed_uint32(2, tags.begin(), tags.end());
        if (f.type) w.add_enum(3, static_cast<std::int32_t>(*f.type));
        if (!f.geometry.empty()) w.add_packed_uint32(4, f.geometry.begin(), f.geometry.end());
        featureMessages.push_back(std::move(fm));
    }
    std::string out;
    pz::pbf_writer w(out);
    w.add_uint32(15, layer.version);
    w.add_string(1, layer.name);
    // Extra entries go after the interned ones, so the indexes already handed out stay right. In a
    // layer where nothing was interned, the extras start at index 0.
    auto tables = [&] {
        for (const auto& k : keys)
            w.add_string(3, k);
        for (const auto& k : layer.extraKeys)
            w.add_string(3, k);
        for (const auto& v : values)
            w.add_message(4, valueMessage({v}));
        for (const auto& v : layer.extraValueMessages)
            w.add_message(4, v);
    };
    // Protobuf readers must accept fields in any order, so both placements are valid. The features
    // are already encoded here, hence the tables are complete either way.
    if (layer.tablesFirst) tables();
    for (const auto& fm : featureMessages)
        w.add_message(2, fm);
    if (!layer.tablesFirst) tables();
    // Tests whether an extent is set, not its value.
    if (layer.extent) w.add_uint32(5, *layer.extent);
    return out;
}

Bytes encodeTile(const std::vector<Layer>& layers) {
    std::string out;
    pz::pbf_writer tile(out);
    for (const Layer& l : layers)
        tile.add_message(3, encodeLayer(l));
    return toBytes(out);
}

// A small fixed tile whose layers differ in geometry type, value kinds, table order and extent.
// Tests may depend on its exact numbers, so a change here can reach well beyond this function.
Bytes sampleTile() {
    Layer peaks{.name = "mountain_peak"};
    peaks.features.push_back(
        {.type = GeomType::Point,
         .properties = {{"name", Value::text("Pic")}, {"ele", Value::ofInt(3000)}, {"rank", Value::ofInt(1)}},
         .geometry = points({{100, 200}})});
    // Uses other numeric kinds than the first peak for the same keys, ele as Sint and rank as
    // Uint, and has two points in one feature, both on corners of a 4096 grid.
    peaks.features.push_back({.type = GeomType::Point,
                              .properties = {{"name", Value::text("Dent")},
                                             {"ele", Value::ofSint(2500)},
                                             {"rank", Value::ofUint(2)},
                                             {"glacier", Value::ofBool(true)},
                                             {"prominence", Value::ofFloat(120.5f)},
                                             {"lat", Value::ofDouble(45.8325)}},
                              .geometry = points({{0, 4096}, {4096, 0}})});
    Layer routes{.name = "skitour_routes", .extent = 0, .tablesFirst = true};
    routes.features.push_back({.type = GeomType::LineString,
                               .properties = {{"name", Value::text("Couloir")}},
                               .geometry = line({{10, 10}, {500, 900}, {1200, 1100}})});
    routes.features.push_back(
        {.type = GeomType::LineString,
         .properties = {{"name", Value::text("Traverse")}, {"difficulty", Value::ofInt(3)}},
         .geometry = multiLine({{{100, 100}, {200, 200}}, {{300, 300}, {400, 100}}})});
    // Starts left of 0 and ends right of 4096, as lines do that run on into the neighbouring
    // tiles.
    routes.features.push_back({.type = GeomType::LineString,
                               .properties = {{"name", Value::text("Across")}},
                               .geometry = line({{-200, 2000}, {2000, 2000}, {4300, 2100}})});
    // With an extent of 512, the coordinate 50 lies about a tenth of the way across the tile; on a
    // 4096 grid it would be near one hundredth.
    Layer water{.name = "water", .extent = 512};
    water.features.push_back(
        {.type = GeomType::Polygon,
         .properties = {{"class", Value::text("lake")}},
         .geometry = Geometry().moveTo({{10, 10}}).lineTo({{50, 10}, {50, 50}}).closePath().ints});
    return encodeTile({peaks, routes, water});
}

// Puts the tile id into the name, so a label shows which tile it came from. servedTile uses the
// same function, which keeps expected and served names equal.
std::string servedPeakName(const GoogleTile& t) {
    return "Peak " + std::to_string(t.z) + "/" + std::to_string(t.x) + "/" + std::to_string(t.y);
}

// Content depends on the tile id alone, so repeated requests give the same bytes. For x = 2130 the
// main peak's ele is 1000 + 130 = 1130. The second peak, at 900, is lower for any x from 0 up.
Bytes servedTile(const GoogleTile& t) {
    Layer peaks{.name = "mountain_peak"};
    peaks.features.push_back({.type = GeomType::Point,
                              .properties = {{"name", Value::text(servedPeakName(t))},
                                             {"ele", Value::ofInt(1000 + t.x % 1000)},
                                             {"rank", Value::ofInt(1)}},
                              .geometry = points({{2048, 2048}})});
    peaks.features.push_back({.type = GeomType::Point,
                              .properties = {{"name", Value::text("Minor " + servedPeakName(t))},
                                             {"ele", Value::ofInt(900)},
                                             {"rank", Value::ofInt(2)}},
                              .geometry = points({{1000, 3000}})});
    // The route passes through (2048, 2048), where the main peak stands, and reaches 256 units
    // past 0 and 4096 on either side.
    Layer routes{.name = "skitour_routes"};
    routes.features.push_back(
        {.type = GeomType::LineString,
         .properties = {{"name", Value::text("Route " + std::to_string(t.z) + "/" + std::to_string(t.x) +
                                             "/" + std::to_string(t.y))}},
         .geometry = line({{-256, 1024}, {1024, 1536}, {2048, 2048}, {3072, 2560}, {4352, 3072}})});
    return encodeTile({peaks, routes});
}

// Fills a tile with many features from a seeded generator. All layers draw from the same sequence,
// so adding, removing or reordering a draw changes everything after it. The same seed repeats with
// one standard library, but the distribution may give other numbers with another.
Bytes realisticTile(std::uint32_t seed) {
    std::mt19937 rng(seed);
    auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* classes[] = {"primary", "secondary", "track", "path", "minor", "service"};
    std::vector<Layer> layers;
    // Makes squares of side s from a random corner, which may lie up to 64 units outside 0..4096.
    // The first corner is not repeated, since closePath returns to it.
    auto polygons = [&](const char* name, int count, int size) {
        Layer l{.name = name};
        for (int i = 0; i < count; ++i) {
            const int x = coord(-64, 4160), y = coord(-64, 4160), s = coord(4, size);
            l.features.push_back({.id = static_cast<std::uint64_t>(i),
                                  .type = GeomType::Polygon,
                                  .properties = {{"class", Value::text(classes[i % 6])},
                                                 {"render_height", Value::ofInt(coord(3, 40))}},
                                  .geometry = Geometry()
                                                  .moveTo({{x, y}})
                                                  .lineTo({{x + s, y}, {x + s, y + s}, {x, y + s}})
                                                  .closePath()
                                                  .ints});
        }
        layers.push_back(std::move(l));
    };
    auto lines = [&](const char* name, int count, int vertices) {
        Layer l{.name = name};
        for (int i = 0; i < count; ++i) {
            std::vector<Pt> pts;
            Pt p{coord(-200, 4296), coord(-200, 4296)};
            // A random walk with steps of up to 150 units per axis: neighbouring vertices stay
            // close, and a line may wander out of the tile.
            for (int v = 0; v < vertices; ++v) {
                pts.push_back(p);
                p.x += coord(-150, 150);
                p.y += coord(-150, 150);
            }
            l.features.push_back({.id = static_cast<std::uint64_t>(i),
                                  .type = GeomType::LineString,
                                  .properties = {{"class", Value::text(classes[i % 6])},
                                                 {"oneway", Value::ofInt(i % 2)},
                                                 {"brunnel", Value::text(i % 7 == 0 ? "bridge" : "none")}},
                                  .geometry = line(pts)});
        }
        layers.push_back(std::move(l));
    };
    auto pointLayer = [&](const char* name, int count) {
        Layer l{.name = name};
        for (int i = 0; i < count; ++i)
            l.features.push_back(
                {.id = static_cast<std::uint64_t>(i),
                 .type = GeomType::Point,
                 .properties = {{"name", Value::text(std::string(name) + " " + std::to_string(i))},
                                {"ele", Value::ofInt(coord(200, 4800))},
                                {"rank", Value::ofInt(1 + i % 5)},
                                {"class", Value::text(classes[i % 6])}},
                 .geometry = points({{coord(0, 4096), coord(0, 4096)}})});
        layers.push_back(std::move(l));
    };
    // The counts add up to 5820 features. The line layers alone hold 200 x 24 + 20 x 60 + 900 x 16
    // + 60 x 40 = 22800 vertices.
    polygons("water", 120, 400);
    polygons("landcover", 300, 600);
    polygons("landuse", 200, 500);
    polygons("park", 40, 800);
    lines("waterway", 200, 24);
    lines("boundary", 20, 60);
    lines("transportation", 900, 16);
    polygons("building", 2500, 40);
    lines("skitour_routes", 60, 40);
    pointLayer("mountain_peak", 80);
    pointLayer("poi", 600);
    pointLayer("housenumber", 800);
    return encodeTile(layers);
}

// Stands for a server's error text arriving in place of a tile; it is not compressed or wrapped in
// any message.
Bytes htmlErrorPage() {
    const std::string page =
        "<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>\n"
        "<body><h1>Bad Gateway</h1><p>The tile server is not answering.</p></body></html>\n";
    return toBytes(page);
}

// The LineTo claims `count` points but one pair follows, so any count above 1 runs past the data.
// A reader that reserved memory from the claim alone would ask for far more than the tile holds.
Bytes hugeCountTile(std::uint32_t count) {
    Layer l{.name = "skitour_routes"};
    l.features.push_back({.type = GeomType::LineString,
                          .geometry = {command(kMoveTo, 1), zigzag(5), zigzag(5), command(kLineTo, count),
                                       zigzag(1), zigzag(1)}});
    return encodeTile({l});
}

// Returns tiles that each break the format in one named way, from a wrong wire type at tile level
// down to features, values and indexes, then raw bytes that fail as protobuf.
std::vector<Broken> brokenTiles() {
    std::vector<Broken> out;
    auto add = [&](std::string name, Bytes b) { out.push_back({std::move(name), std::move(b)}); };
    {
        std::string t;
        pz::pbf_writer w(t);
        w.add_uint32(3, 7);
        add("layer as a varint", toBytes(t));
    }
    // The layer contains nothing but the fields that `write` adds.
    auto layerWith = [&](auto&& write) {
        std::string layer;
        pz::pbf_writer w(layer);
        write(w);
        return tileOfLayerMessage(layer);
    };
    add("layer name as a varint", layerWith([](pz::pbf_writer& w) { w.add_uint32(1, 5); }));
    add("feature as a fixed32", layerWith([](pz::pbf_writer& w) {
            w.add_string(1, "l");
            w.add_fixed32(2, 5);
        }));
    add("key as a varint", layerWith([](pz::pbf_writer& w) {
            w.add_string(1, "l");
            w.add_uint32(3, 5);
        }));
    add("value as a fixed64", layerWith([](pz::pbf_writer& w) {
            w.add_string(1, "l");
            w.add_fixed64(4, 5);
        }));
    add("extent as a string", layerWith([](pz::pbf_writer& w) {
            w.add_string(1, "l");
            w.add_string(5, "4096");
        }));
    // 0x80000000 is 2^31, one more than the largest signed 32-bit integer, 2147483647.
    add("extent past 32-bit coordinates", layerWith([](pz::pbf_writer& w) {
            w.add_string(1, "l");
            w.add_uint32(5, 0x80000000u);
        }));
    {
        std::string f;
        pz::pbf_writer w(f);
        w.add_uint32(2, 0);
        w.add_enum(3, 1);
        const auto g = points({{1, 1}});
        w.add_packed_uint32(4, g.begin(), g.end());
        add("tags as a varint", tileOfFeatureMessage(f));
    }
    {
        // The string is appended to a complete feature, so field 3 occurs twice, first as a valid
        // enum. The wire type has to be checked at each occurrence for this to be noticed.
        std::string f = pointFeature();
        pz::pbf_writer w(f);
        w.add_string(3, "point");
        add("geometry type as a string", tileOfFeatureMessage(f));
    }
    {
        std::string f;
        pz::pbf_writer w(f);
        w.add_enum(3, 1);
        w.add_uint32(4, 9);
        add("geometry as a varint", tileOfFeatureMessage(f));
    }
    // Raw tags leave the interned tables empty, so the extra key and the bad value both land at
    // index 0, and the tags (0, 0) make the feature refer to them.
    auto valueOfWrongType = [&](const char* name, auto&& write) {
        std::string v;
        pz::pbf_writer w(v);
        write(w);
        Layer l{.name = "l", .extraValueMessages = {v}};
        l.extraKeys = {"k"};
        l.features.push_back({.type = GeomType::Point,
                              .rawTags = std::vector<std::uint32_t>{0, 0},
                              .geometry = points({{1, 1}})});
        add(name, encodeTile({l}));
    };
    valueOfWrongType("string value as a varint", [](pz::pbf_writer& w) { w.add_uint32(1, 5); });
    valueOfWrongType("float value as a varint", [](pz::pbf_writer& w) { w.add_uint32(2, 5); });
    valueOfWrongType("double value as a fixed32", [](pz::pbf_writer& w) { w.add_fixed32(3, 5); });
    valueOfWrongType("integer value as a fixed64", [](pz::pbf_writer& w) { w.add_fixed64(4, 5); });
    valueOfWrongType("unsigned value as a string", [](pz::pbf_writer& w) { w.add_string(5, "5"); });
    valueOfWrongType("zigzag value as a fixed32", [](pz::pbf_writer& w) { w.add_fixed32(6, 5); });
    valueOfWrongType("boolean value as a string", [](pz::pbf_writer& w) { w.add_string(7, "true"); });
    // The third index names a key that has no value after it.
    add("odd number of tag indexes", tileOfFeatureMessage(pointFeature({0, 0, 0})));
    add("key index past the keys", tileOfFeatureMessage(pointFeature({1, 0})));
    add("value index past the values", tileOfFeatureMessage(pointFeature({0, 1})));
    // 2^29 - 1 = 536870911 is the largest count that fits beside the three command bits.
    add("largest command count", hugeCountTile((1u << 29) - 1));
    add("count one pair too many", hugeCountTile(2));
    // A varint of eleven bytes where a layer's length belongs.
    add("overlong varint", Bytes{0x1a, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01});
    // A layer claiming 100 bytes and holding 3.
    add("length past the end", Bytes{0x1a, 0x64, 0x0a, 0x01, 0x6c});
    add("field number 0", Bytes{0x02, 0x01, 0x00});
    add("end-group wire type", Bytes{0x1c});
    add("html error page", htmlErrorPage());
    return out;
}

} // namespace vtest::mvt
