#include "engine/vectortiles/VectorTileParser.h"

#include "engine/tiles/TileUtils.h"
#include "platform/text/NumberText.h"

#include <protozero/exception.hpp>
#include <protozero/pbf_reader.hpp>
#include <protozero/varint.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

namespace {

namespace pz = protozero;

// Field numbers of the schema.
enum : pz::pbf_tag_type { kTileLayers = 3 };
enum : pz::pbf_tag_type {
    kLayerName = 1,
    kLayerFeatures = 2,
    kLayerKeys = 3,
    kLayerValues = 4,
    kLayerExtent = 5
};
enum : pz::pbf_tag_type { kFeatureTags = 2, kFeatureType = 3, kFeatureGeometry = 4 };
enum : pz::pbf_tag_type {
    kValueString = 1,
    kValueFloat = 2,
    kValueDouble = 3,
    kValueInt = 4,
    kValueUint = 5,
    kValueSint = 6,
    kValueBool = 7,
};
enum : std::uint32_t { kGeomPoint = 1, kGeomLineString = 2 };
enum : std::uint32_t { kMoveTo = 1, kLineTo = 2 };
constexpr std::uint32_t kDefaultExtent = 4096;

// A tile that breaks the schema; thrown inside this file only and turned into an error value at the
// boundary, as protozero's own exceptions are.
struct BadTile {
    std::string reason;
};

[[noreturn]] void bad(std::string reason) {
    throw BadTile{std::move(reason)};
}

// protozero only asserts the wire type in its getters: reading a field of the wrong type would read
// other bytes as the value (or abort a debug build).
void expectWireType(const pz::pbf_reader& r, pz::pbf_wire_type type, const char* field) {
    if (r.wire_type() != type) bad(std::string("wrong wire type for ") + field);
}

std::string_view viewOf(const pz::data_view& v) {
    return {v.data(), v.size()};
}

// The integers of a packed field, read one by one. bytesLeft() bounds how many can follow (each
// takes at least one byte), which is what a count read in the tile is checked against.
class PackedVarints {
public:
    explicit PackedVarints(pz::data_view v) : p_(v.data()), end_(v.data() + v.size()) {}
    bool empty() const { return p_ == end_; }
    std::size_t bytesLeft() const { return static_cast<std::size_t>(end_ - p_); }
    // As a protocol-buffers uint32: a wider value keeps its low 32 bits.
    std::uint32_t next() { return static_cast<std::uint32_t>(pz::decode_varint(&p_, end_)); }

private:
    const char* p_;
    const char* end_;
};

std::string uintText(std::uint64_t v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    return std::string(buf, end);
}

// The text of one Value message: its string, else the first number present in the order float,
// double, signed, unsigned, zigzag, bool, else "".
std::string valueText(pz::data_view message) {
    std::optional<pz::data_view> s;
    std::optional<float> f;
    std::optional<double> d;
    std::optional<std::int64_t> i, si;
    std::optional<std::uint64_t> u;
    std::optional<bool> b;
    pz::pbf_reader r(message);
    while (r.next()) {
        switch (r.tag()) {
        case kValueString:
            expectWireType(r, pz::pbf_wire_type::length_delimited, "a string value");
            s = r.get_view();
            break;
        case kValueFloat:
            expectWireType(r, pz::pbf_wire_type::fixed32, "a float value");
            f = r.get_float();
            break;
        case kValueDouble:
            expectWireType(r, pz::pbf_wire_type::fixed64, "a double value");
            d = r.get_double();
            break;
        case kValueInt:
            expectWireType(r, pz::pbf_wire_type::varint, "an integer value");
            i = r.get_int64();
            break;
        case kValueUint:
            expectWireType(r, pz::pbf_wire_type::varint, "an unsigned value");
            u = r.get_uint64();
            break;
        case kValueSint:
            expectWireType(r, pz::pbf_wire_type::varint, "a zigzag value");
            si = r.get_sint64();
            break;
        case kValueBool:
            expectWireType(r, pz::pbf_wire_type::varint, "a boolean value");
            // Not get_bool(): it reads a byte before checking that one is left.
            b = r.get_uint64() != 0;
            break;
        default:
            r.skip();
        }
    }
    if (s) return std::string(viewOf(*s));
    if (f) return plat::floatText(*f);
    if (d) return plat::doubleText(*d);
    if (i) return plat::intText(*i);
    if (u) return uintText(*u);
    if (si) return plat::intText(*si);
    if (b) return *b ? "True" : "False";
    return {};
}

// One layer's fields. They may come in any order, so the features are walked in a second pass
// over the message, once the name, extent, keys and values are known.
class Layer {
public:
    explicit Layer(pz::data_view message) : message_(message) {
        pz::pbf_reader r(message);
        while (r.next()) {
            switch (r.tag()) {
            case kLayerName:
                expectWireType(r, pz::pbf_wire_type::length_delimited, "the layer name");
                name = std::string(viewOf(r.get_view()));
                break;
            case kLayerFeatures:
                expectWireType(r, pz::pbf_wire_type::length_delimited, "a feature");
                r.skip();
                break;
            case kLayerKeys:
                expectWireType(r, pz::pbf_wire_type::length_delimited, "a key");
                keys.push_back(r.get_view());
                break;
            case kLayerValues:
                expectWireType(r, pz::pbf_wire_type::length_delimited, "a value");
                values.push_back(r.get_view());
                break;
            case kLayerExtent:
                expectWireType(r, pz::pbf_wire_type::varint, "the extent");
                extent = r.get_uint32();
                break;
            default:
                r.skip();
            }
        }
        if (extent == 0) extent = kDefaultExtent;
        // Tile coordinates are kept as 32-bit integers.
        if (extent > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
            bad("extent " + uintText(extent) + " out of range in layer \"" + name + "\"");
        texts_.resize(values.size());
        textDone_.resize(values.size(), false);
    }

    // The feature's tag pairs as properties; a repeated key keeps its last value.
    std::map<std::string, std::string> properties(pz::data_view tags) {
        std::map<std::string, std::string> out;
        PackedVarints t(tags);
        while (!t.empty()) {
            const std::uint32_t k = t.next();
            if (t.empty()) bad("odd number of tag indexes in layer \"" + name + "\"");
            const std::uint32_t v = t.next();
            if (k >= keys.size())
                bad("key index " + uintText(k) + " past the " + uintText(keys.size()) + " keys of layer \"" +
                    name + "\"");
            if (v >= values.size())
                bad("value index " + uintText(v) + " past the " + uintText(values.size()) +
                    " values of layer \"" + name + "\"");
            out.insert_or_assign(std::string(viewOf(keys[k])), text(v));
        }
        return out;
    }

    std::string name;
    std::uint32_t extent = 0;
    std::vector<pz::data_view> keys, values;

    // Calls f with each feature message, in order.
    template <typename F>
    void forEachFeature(F&& f) const {
        pz::pbf_reader r(message_);
        while (r.next(kLayerFeatures))
            f(r.get_view()); // wire types were checked in the first pass
    }

private:
    // Each value is converted once, when a feature first refers to it.
    const std::string& text(std::uint32_t v) {
        if (!textDone_[v]) {
            texts_[v] = valueText(values[v]);
            textDone_[v] = true;
        }
        return texts_[v];
    }

    pz::data_view message_;
    std::vector<std::string> texts_;
    std::vector<bool> textDone_;
};

struct Feature {
    std::uint32_t type = 0;
    pz::data_view tags;
    pz::data_view geometry;

    explicit Feature(pz::data_view message) {
        pz::pbf_reader r(message);
        while (r.next()) {
            switch (r.tag()) {
            case kFeatureTags:
                expectWireType(r, pz::pbf_wire_type::length_delimited, "the tags");
                tags = r.get_view();
                break;
            case kFeatureType:
                expectWireType(r, pz::pbf_wire_type::varint, "the geometry type");
                type = r.get_uint32();
                break;
            case kFeatureGeometry:
                expectWireType(r, pz::pbf_wire_type::length_delimited, "the geometry");
                geometry = r.get_view();
                break;
            default:
                r.skip();
            }
        }
    }
};

// Reads the command integers of a geometry: each command's parameter count is checked against the
// bytes left before its parameters are read.
class GeometryCursor {
public:
    explicit GeometryCursor(pz::data_view geometry) : g_(geometry) {}

    // The next command id and its count, or false at the end of the geometry.
    bool command(std::uint32_t& id, std::uint32_t& count) {
        if (g_.empty()) return false;
        const std::uint32_t c = g_.next();
        id = c & 0x7u;
        count = c >> 3u;
        if ((id == kMoveTo || id == kLineTo) && std::uint64_t{count} * 2 > g_.bytesLeft())
            bad("command count " + uintText(count) + " needs more than the " + uintText(g_.bytesLeft()) +
                " bytes left in a geometry");
        return true;
    }
    // Moves the cursor by the next parameter pair.
    void step() {
        x += VectorTileParser::ZigZagDecode(g_.next());
        y += VectorTileParser::ZigZagDecode(g_.next());
    }

    // 64 bits: deltas read from the tile never overflow it.
    std::int64_t x = 0, y = 0;

private:
    PackedVarints g_;
};

// Tile coordinates to degrees, linear between the box's edges.
struct Mapping {
    TileBounds b;
    double extent;

    double lng(double x) const { return b.westLong + x / extent * (b.eastLong - b.westLong); }
    double lat(double y) const { return b.southLat + (1.0 - y / extent) * (b.northLat - b.southLat); }
};

// Clips the vertices of one line to the box [0, extent]² in tile coordinates (edges included,
// Liang-Barsky per segment): each stretch inside is its own run, starting and ending where the
// line crosses the border. The stretches get their layer name; the caller gives them their
// properties.
class LineClipper {
public:
    LineClipper(const Mapping& m, std::vector<VectorTilePolyline>& out, const std::string& layer,
                const plat::DateTime& at)
        : m_(m), out_(out), layer_(layer), at_(at) {}

    void vertex(double x, double y) {
        if (!hasPrev_) {
            hasPrev_ = true;
            px_ = x;
            py_ = y;
            if (inside(x, y)) add(x, y);
            return;
        }
        // Most segments lie inside: no clipping to do.
        if (!run_.empty() && inside(x, y)) {
            add(x, y);
            px_ = x;
            py_ = y;
            return;
        }
        const double dx = x - px_, dy = y - py_;
        double t0 = 0, t1 = 1;
        const double e = m_.extent;
        const bool hit = clip(-dx, px_, t0, t1) && clip(dx, e - px_, t0, t1) && clip(-dy, py_, t0, t1) &&
                         clip(dy, e - py_, t0, t1);
        if (!hit) {
            endRun();
        } else {
            if (t0 > 0) endRun();
            if (run_.empty()) add(at(px_, dx, t0), at(py_, dy, t0));
            if (t1 >= 1)
                add(x, y);
            else
                add(at(px_, dx, t1), at(py_, dy, t1));
            if (t1 < 1) endRun();
        }
        px_ = x;
        py_ = y;
    }

    // A new part of the line starts (MoveTo).
    void newPart() {
        endRun();
        hasPrev_ = false;
    }

    void endRun() {
        // A run needs two distinct points to be drawn: a corner grazed or a lone vertex is not a line.
        if (run_.size() >= 2) out_.push_back(VectorTilePolyline{layer_, {}, std::move(run_)});
        run_ = {};
    }

private:
    bool inside(double x, double y) const { return x >= 0 && x <= m_.extent && y >= 0 && y <= m_.extent; }

    static bool clip(double p, double q, double& t0, double& t1) {
        if (p == 0) return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
        return true;
    }
    // A point on the segment, kept on the box against rounding.
    double at(double start, double delta, double t) const {
        if (t <= 0) return start;
        const double v = start + delta * t;
        return v < 0 ? 0 : (v > m_.extent ? m_.extent : v);
    }

    void add(double x, double y) {
        const auto lat = static_cast<float>(m_.lat(y));
        const auto lng = static_cast<float>(m_.lng(x));
        // No repeated point where a stretch meets the border at its own vertex.
        if (!run_.empty() && run_.back()->lat == lat && run_.back()->lng == lng) return;
        run_.push_back(std::make_shared<VL_Location>(lat, lng, 0.f, at_));
    }

    const Mapping& m_;
    std::vector<VectorTilePolyline>& out_;
    const std::string& layer_;
    const plat::DateTime& at_;
    VL_LocationList run_;
    bool hasPrev_ = false;
    double px_ = 0, py_ = 0;
};

void readPoints(Layer& layer, const Feature& f, const Mapping& m, std::vector<VectorTilePoint>& out) {
    VectorTilePoint point;
    point.layerName = layer.name;
    if (f.type == kGeomPoint) {
        point.properties = layer.properties(f.tags);
        if (auto ele = point.properties.find("ele"); ele != point.properties.end())
            point.altitude = plat::parseInt32(ele->second).value_or(0);
    }
    GeometryCursor g(f.geometry);
    std::uint32_t id = 0, count = 0;
    const auto extent = static_cast<std::int64_t>(m.extent);
    while (g.command(id, count)) {
        if (id != kMoveTo) break;
        for (std::uint32_t i = 0; i < count; ++i) {
            g.step();
            // The box test in tile coordinates is exact at every edge.
            if (g.x < 0 || g.x > extent || g.y < 0 || g.y > extent) continue;
            // Each coordinate is a point of its own.
            VectorTilePoint& p = out.emplace_back(point);
            p.x = static_cast<std::int32_t>(g.x);
            p.y = static_cast<std::int32_t>(g.y);
            p.lat = static_cast<float>(m.lat(static_cast<double>(g.y)));
            p.lng = static_cast<float>(m.lng(static_cast<double>(g.x)));
        }
    }
}

void readLines(Layer& layer, const Feature& f, const Mapping& m, const plat::DateTime& at,
               std::vector<VectorTilePolyline>& out) {
    if (f.type != kGeomLineString) return;
    std::map<std::string, std::string> properties = layer.properties(f.tags);
    const std::size_t first = out.size();
    LineClipper clipper(m, out, layer.name, at);
    GeometryCursor g(f.geometry);
    std::uint32_t id = 0, count = 0;
    while (g.command(id, count)) {
        if (id == kMoveTo)
            clipper.newPart();
        else if (id != kLineTo)
            break; // ClosePath or anything else ends the line
        for (std::uint32_t i = 0; i < count; ++i) {
            g.step();
            clipper.vertex(static_cast<double>(g.x), static_cast<double>(g.y));
        }
    }
    clipper.endRun();
    // Each stretch has its own copy; the last one takes the original.
    for (std::size_t i = first; i < out.size(); ++i)
        out[i].properties = i + 1 < out.size() ? properties : std::move(properties);
}

std::string tileName(const GoogleTile& t) {
    return plat::intText(t.z) + "/" + plat::intText(t.x) + "/" + plat::intText(t.y);
}

plat::Result<VectorTileContent> walk(std::span<const std::uint8_t> data, const GoogleTile& coords,
                                     const plat::DateTime& at, bool points, bool lines) {
    const std::string name = tileName(coords);
    auto failure = [&](const std::string& reason) {
        return plat::fail("Cannot read vector tile " + name + ": " + reason, "tile " + name);
    };
    if (data.empty()) return failure("empty body");
    VectorTileContent content;
    try {
        const Mapping base{TileUtils::getGoogleTileBounds(coords), 0};
        pz::pbf_reader tile(reinterpret_cast<const char*>(data.data()), data.size());
        while (tile.next()) {
            if (tile.tag() != kTileLayers) {
                tile.skip();
                continue;
            }
            expectWireType(tile, pz::pbf_wire_type::length_delimited, "a layer");
            Layer layer(tile.get_view());
            Mapping m = base;
            m.extent = static_cast<double>(layer.extent);
            layer.forEachFeature([&](pz::data_view message) {
                const Feature f(message);
                if (points) readPoints(layer, f, m, content.points);
                if (lines) readLines(layer, f, m, at, content.polylines);
            });
        }
    } catch (const BadTile& e) {
        return failure(e.reason);
    } catch (const pz::exception& e) {
        return failure(std::string("broken protocol buffer (") + e.what() + ")");
    } catch (const std::bad_alloc&) {
        return failure("out of memory");
    }
    return content;
}

} // namespace

std::string VectorTilePoint::ToString() const {
    std::string props;
    for (const auto& [k, v] : properties) {
        if (!props.empty()) props += ", ";
        props += k + ": " + v;
    }
    return "layer: " + layerName + " x: " + plat::intText(x) + " y: " + plat::intText(y) +
           " lat: " + plat::floatText(lat) + " lng: " + plat::floatText(lng) +
           " altitude: " + plat::intText(altitude) + " properties: " + props;
}

plat::Result<VectorTileContent> VectorTileParser::read(std::span<const std::uint8_t> data,
                                                       const GoogleTile& coords, plat::DateTime parsedAt) {
    return walk(data, coords, parsedAt, true, true);
}

plat::Result<std::vector<VectorTilePoint>> VectorTileParser::getPoints(std::span<const std::uint8_t> data,
                                                                       const GoogleTile& coords) {
    auto content = walk(data, coords, plat::DateTime(), true, false);
    if (!content) return std::move(content).failure();
    return std::move(content->points);
}

plat::Result<std::vector<VectorTilePolyline>>
VectorTileParser::getPolylines(std::span<const std::uint8_t> data, const GoogleTile& coords) {
    auto content = walk(data, coords, plat::DateTime::now(), false, true);
    if (!content) return std::move(content).failure();
    return std::move(content->polylines);
}

std::optional<VL_Location> VectorTileParser::FindIntersection(const VL_Location& start,
                                                              const VL_Location& end, const TileBounds& b) {
    const double sLat = start.lat, sLng = start.lng;
    const double dLng = static_cast<double>(end.lng) - sLng;
    const double dLat = static_cast<double>(end.lat) - sLat;
    auto at = [](double lat, double lng) {
        return VL_Location(static_cast<float>(lat), static_cast<float>(lng), 0.f, plat::DateTime::now());
    };
    if (dLng != 0) {
        for (const double edge : {b.westLong, b.eastLong}) {
            const double t = (edge - sLng) / dLng;
            const double lat = sLat + dLat * t;
            if (t >= 0 && t <= 1 && lat >= b.southLat && lat <= b.northLat) return at(lat, edge);
        }
    }
    if (dLat == 0) return std::nullopt;
    for (const double edge : {b.southLat, b.northLat}) {
        const double t = (edge - sLat) / dLat;
        const double lng = sLng + dLng * t;
        if (t >= 0 && t <= 1 && lng >= b.westLong && lng <= b.eastLong) return at(edge, lng);
    }
    return std::nullopt;
}
