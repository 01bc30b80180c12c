#pragma once
// Vector tiles for tests, fuzz seeds and benchmarks, written with protozero's writer: layers whose
// keys and values are interned from typed properties, raw tag indexes and raw command streams, and
// tiles that break the schema in one chosen way each.
#include "engine/tiles/GoogleTile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vtest::mvt {

using Bytes = std::vector<std::uint8_t>;

// One typed value of a layer's value table.
struct Value {
    enum class Kind { String, Float, Double, Int, Uint, Sint, Bool };
    Kind kind = Kind::String;
    std::string s;
    float f = 0;
    double d = 0;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    bool b = false;

    static Value text(std::string v);
    static Value ofFloat(float v);
    static Value ofDouble(double v);
    static Value ofInt(std::int64_t v);
    static Value ofUint(std::uint64_t v);
    static Value ofSint(std::int64_t v);
    static Value ofBool(bool v);
    bool operator==(const Value&) const = default;
};

enum class GeomType : std::uint32_t { Unknown = 0, Point = 1, LineString = 2, Polygon = 3 };

struct Pt {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

constexpr std::uint32_t kMoveTo = 1, kLineTo = 2, kClosePath = 7;
std::uint32_t command(std::uint32_t id, std::uint32_t count);
std::uint32_t zigzag(std::int32_t v);

// Writes command streams with absolute points; it keeps the cursor between commands.
class Geometry {
public:
    Geometry& moveTo(const std::vector<Pt>& points);
    Geometry& lineTo(const std::vector<Pt>& points);
    Geometry& closePath();
    Geometry& raw(std::uint32_t integer);
    std::vector<std::uint32_t> ints;

private:
    void params(const std::vector<Pt>& points);
    Pt cursor_;
};
// A point feature's geometry: one MoveTo with all points.
std::vector<std::uint32_t> points(const std::vector<Pt>& pts);
// A line: MoveTo the first point, LineTo the others.
std::vector<std::uint32_t> line(const std::vector<Pt>& pts);
// A multi-line: one MoveTo/LineTo pair per part, the cursor carried over.
std::vector<std::uint32_t> multiLine(const std::vector<std::vector<Pt>>& parts);

struct Feature {
    std::optional<std::uint64_t> id{};
    std::optional<GeomType> type = GeomType::Point;
    std::vector<std::pair<std::string, Value>> properties{}; // interned into the layer's tables
    std::optional<std::vector<std::uint32_t>> rawTags{};     // written instead of the properties
    std::vector<std::uint32_t> geometry{};
};

struct Layer {
    std::string name{};
    std::optional<std::uint32_t> extent = 4096; // none: the field is left out
    std::uint32_t version = 2;
    std::vector<Feature> features{};
    // Appended after the interned tables, for raw tags to refer to: key texts and whole Value
    // messages (a value with several fields set, or none).
    std::vector<std::string> extraKeys{};
    std::vector<std::string> extraValueMessages{};
    // Write the keys and values before the features (fields in any order are valid).
    bool tablesFirst = false;
};

// The message of one layer, and a tile of layers.
std::string encodeLayer(const Layer& layer);
Bytes encodeTile(const std::vector<Layer>& layers);
// A Value message with the given fields, for extraValueMessages.
std::string valueMessage(const std::vector<Value>& fields);

// A small tile with every kind of feature: a peak layer (points with name, ele, rank), a route layer
// (lines, a multi-line, a line crossing the border), a polygon layer and values of every type.
Bytes sampleTile();

// The tile the loopback tile server serves for `tile`: layer "mountain_peak" with a rank-1 peak
// named "Peak z/x/y" at the centre (ele 1000 + x mod 1000) and a rank-2 peak, and layer
// "skitour_routes" with "Route z/x/y" running from west of the tile to east of it.
Bytes servedTile(const GoogleTile& tile);
std::string servedPeakName(const GoogleTile& tile);

// A tile of realistic size: a dozen layers and thousands of polygons, lines and points with a few
// properties each, from a seeded generator.
Bytes realisticTile(std::uint32_t seed);

// Tiles that each break the schema in one way, by name.
struct Broken {
    std::string name;
    Bytes bytes;
};
std::vector<Broken> brokenTiles();
// A tile whose only geometry claims `count` parameter pairs and holds one.
Bytes hugeCountTile(std::uint32_t count = 1u << 29);
// What an HTTP error page served with status 200 looks like.
Bytes htmlErrorPage();

} // namespace vtest::mvt
