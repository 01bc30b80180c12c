#pragma once
// Tile ids of the web-map pyramid. A GoogleTile is a reference type: each use of a tile object gets a
// freshly created id, and requests and results recognise their tile by the id object's identity
// (pointer), not by equal numbers.
#include <cstdint>
#include <memory>
#include <string>

// XYZ scheme: x from 180 W eastwards, y from the north edge southwards, 2^z x 2^z tiles.
class GoogleTile {
public:
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    GoogleTile() = default;
    GoogleTile(std::int32_t x_, std::int32_t y_, std::int32_t z_) : x(x_), y(y_), z(z_) {}
    virtual ~GoogleTile() = default;

    // True for another GoogleTile (exactly, not a derived type) with the same numbers.
    bool Equals(const GoogleTile& other) const;
    // "x y z".
    std::string ToString() const;
};

using GoogleTilePtr = std::shared_ptr<GoogleTile>;

// The same tile in the TMS scheme, rows counted from the south edge. Never equal to a GoogleTile.
class TMSTile {
public:
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    TMSTile() = default;
    TMSTile(std::int32_t x_, std::int32_t y_, std::int32_t z_) : x(x_), y(y_), z(z_) {}
};

// Edges of a tile in degrees (WGS84).
struct TileBounds {
    double southLat = 0;
    double westLong = 0;
    double northLat = 0;
    double eastLong = 0;
};
