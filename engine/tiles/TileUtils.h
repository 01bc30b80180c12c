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
    // Ground width of the tile in metres: the great-circle length of its northern edge on a sphere
    // of the equatorial radius. The zoom-0 tile, whose edge runs once round the globe (the formula
    // gives 0 there), has the fixed width 2,203,624 m: twice the width of a zoom-1 tile.
    static double ComputeTileSize(const GoogleTile& gtile);
    // 2^z as a 64-bit count (z clamped to 0..62).
    static std::int64_t tilesPerSide(int z);
};
