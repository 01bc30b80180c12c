#pragma once
// Geometry of tile ids: edges in degrees, the TMS row order and quadkeys. Stateless.
#include "engine/tiles/GoogleTile.h"

#include <string>

class TileUtils {
public:
    // Latitude of the north edge of row y at zoom z (rows are even in Web-Mercator y).
    static double tile2lat(std::int64_t y, int z);
    // Longitude of the west edge of column x.
    static double tile2lon(std::int64_t x, int z);
    static TileBounds getGoogleTileBounds(const GoogleTile& tile);
    static TMSTile google2TMS(const GoogleTile& tile);
    // One digit per level, most significant first; empty at zoom 0 or below.
    static std::string googleToQuadkey(const GoogleTile& tile);
    // 2^z as a 64-bit count (z clamped to 0..62).
    static std::int64_t tilesPerSide(int z);
};
