#pragma once
// Reads one vector tile (the published protocol-buffers vector-tile schema, version 2) into
// geographic points and polylines with their properties. Tile coordinates map linearly onto the
// tile's box in degrees (latitude too, not through the Mercator projection); lines are clipped to
// the box.
//
// Every call reads only its arguments: no global state, any thread. A tile that cannot be read is
// an error value naming the tile; nothing throws and nothing is sized from a count read in the tile
// before the bytes to back it have been seen.
#include "engine/geo/VL_Location.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/core/Result.h"
#include "platform/text/DateTime.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct VectorTilePoint {
    std::int32_t x = 0; // tile coordinates, 0 to extent, y downwards
    std::int32_t y = 0;
    float lat = 0;
    float lng = 0;
    std::int32_t altitude = 0; // metres: the "ele" property of a point feature, else 0
    std::string layerName;
    std::map<std::string, std::string> properties; // empty unless the feature is a point feature

    // "layer: L x: X y: Y lat: LAT lng: LNG altitude: A properties: k1: v1, k2: v2" (keys in order).
    std::string ToString() const;
};

struct VectorTilePolyline {
    std::string layerName;
    std::map<std::string, std::string> properties; // each polyline has its own copy
    VL_LocationList points;                        // altitude 0, stamped with the time of parsing
};

// Both lists of one tile, from one walk.
struct VectorTileContent {
    std::vector<VectorTilePoint> points;
    std::vector<VectorTilePolyline> polylines;
};

class VectorTileParser {
public:
    // The one reader: points and polylines of the tile `coords`, whose box the coordinates map onto.
    // `parsedAt` stamps the polyline points.
    static plat::Result<VectorTileContent> read(std::span<const std::uint8_t> data, const GoogleTile& coords,
                                                plat::DateTime parsedAt);

    // One point per coordinate of every MoveTo of every feature that lies in the box (edges
    // included), in layer order, then feature order. Point features carry their tags as properties.
    static plat::Result<std::vector<VectorTilePoint>> getPoints(std::span<const std::uint8_t> data,
                                                                const GoogleTile& coords);
    // The line-string features clipped to the box: every stretch of a line inside the box is a
    // polyline of its own, from border crossing to border crossing. Layer, feature, then part order.
    static plat::Result<std::vector<VectorTilePolyline>> getPolylines(std::span<const std::uint8_t> data,
                                                                      const GoogleTile& coords);

    // Where the straight segment from start to end crosses the box's border, trying the edges
    // west, east, south, north and returning the first hit (altitude 0), or nothing.
    static std::optional<VL_Location> FindIntersection(const VL_Location& start, const VL_Location& end,
                                                       const TileBounds& bounds);

    // The signed value of a zigzag-encoded integer: (n >> 1) XOR -(n AND 1).
    static constexpr std::int32_t ZigZagDecode(std::uint32_t n) {
        return static_cast<std::int32_t>((n >> 1u) ^ (0u - (n & 1u)));
    }
};
