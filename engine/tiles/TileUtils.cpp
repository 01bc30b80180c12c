/*
 * Computes the edges, ground width and alternative numberings of Web-Mercator tiles from their
 * ids. tile2lat() and tile2lon() supply the edges for getGoogleTileBounds(), on which
 * ComputeTileSize() builds; google2TMS() and googleToQuadkey() share the row count from
 * tilesPerSide().
 */
#include "engine/tiles/TileUtils.h"

#include <cmath>
#include <numbers>

std::int64_t TileUtils::tilesPerSide(int z) {
    if (z <= 0) return 1;
    if (z > 62) z = 62;
    return std::int64_t{1} << z;
}

double TileUtils::tile2lat(std::int64_t y, int z) {
    const double pi = std::numbers::pi;
    // n falls evenly from pi at row 0 to -pi at row 2^z; at zoom 1, row 1 gives n = 0, the
    // equator.
    double n = static_cast<double>(y) * (-2.0 * pi) / std::pow(2.0, z) + pi;
    return std::atan(std::sinh(n)) * 180.0 / pi;
}

double TileUtils::tile2lon(std::int64_t x, int z) {
    return static_cast<double>(x) / std::pow(2.0, z) * 360.0 - 180.0;
}

TileBounds TileUtils::getGoogleTileBounds(const GoogleTile& t) {
    TileBounds b;
    b.northLat = tile2lat(t.y, t.z);
    // The south edge is the north edge of the next row; widening before adding 1 keeps the largest
    // row from overflowing.
    b.southLat = tile2lat(static_cast<std::int64_t>(t.y) + 1, t.z);
    b.westLong = tile2lon(t.x, t.z);
    b.eastLong = tile2lon(static_cast<std::int64_t>(t.x) + 1, t.z);
    return b;
}

TMSTile TileUtils::google2TMS(const GoogleTile& t) {
    // 2^z - 1 - y, in 64 bits so that deep zooms cannot overflow.
    std::int64_t row = tilesPerSide(t.z) - 1 - static_cast<std::int64_t>(t.y);
    return TMSTile(t.x, static_cast<std::int32_t>(row), t.z);
}

std::string TileUtils::googleToQuadkey(const GoogleTile& t) {
    if (t.z <= 0) return {};
    TMSTile tms = google2TMS(t);
    // Flips the TMS row back, so the key is built from the Google row.
    std::int64_t row = tilesPerSide(t.z) - 1 - static_cast<std::int64_t>(tms.y);
    std::string key;
    key.reserve(static_cast<std::size_t>(t.z));
    // At zoom 3, x = 6 (110) and y = 3 (011) give the digits 1, 3 and 2, so the key is "132".
    for (int b = t.z - 1; b >= 0; --b) {
        int digit = 0;
        if (b < 63) {
            digit += static_cast<int>((static_cast<std::int64_t>(t.x) >> b) & 1);
            digit += 2 * static_cast<int>((row >> b) & 1);
        }
        key.push_back(static_cast<char>('0' + digit));
    }
    return key;
}

double TileUtils::ComputeTileSize(const GoogleTile& gtile) {
    // Only the tile that spans all 360 degrees needs the constant; any other column 0 tile is as
    // wide as the other tiles of its row.
    if (gtile.z <= 0) return 2203624.0;
    const TileBounds b = getGoogleTileBounds(gtile);
    const double deg2rad = std::numbers::pi / 180.0;
    const double c = std::cos(b.northLat * deg2rad);
    const double s = std::sin((b.eastLong - b.westLong) * deg2rad / 2.0);
    // The haversine formula with both ends on one latitude, so its latitude term is zero.
    const double h = c * c * s * s;
    return 2.0 * std::atan2(std::sqrt(h), std::sqrt(1.0 - h)) * 6378137.0;
}
