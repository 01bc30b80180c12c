// One vector tile (VectorTileParser::read, and getPoints / getPolylines on the same bytes).
#include "engine/tiles/TileUtils.h"
#include "engine/vectortiles/VectorTileParser.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

namespace {

// Every input is read as this one tile. The error checks below spell it out as zoom/x/y,
// "12/2118/1459", so changing it means changing those strings too.
const GoogleTile kTile(2118, 1459, 12);

// The bounds are narrowed to float like the coordinates. Against the wider value, a point exactly
// on an edge could round to just outside and fail. Edges count as inside.
bool inBox(float lat, float lng, const TileBounds& b) {
    return std::isfinite(lat) && std::isfinite(lng) && lng >= static_cast<float>(b.westLong) &&
           lng <= static_cast<float>(b.eastLong) && lat >= static_cast<float>(b.southLat) &&
           lat <= static_cast<float>(b.northLat);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const TileBounds b = TileUtils::getGoogleTileBounds(kTile);
    // A constant time keeps the result a function of the bytes alone, so a failing input can be
    // replayed.
    auto tile = VectorTileParser::read(bytes, kTile, plat::DateTime::unixEpoch());
    if (!tile) {
        FUZZ_CHECK(tile.error().message.find("12/2118/1459") != std::string::npos);
        FUZZ_CHECK(tile.error().source == "tile 12/2118/1459");
        return 0;
    }
    for (const VectorTilePoint& p : tile->points) {
        FUZZ_CHECK(p.x >= 0 && p.y >= 0);
        FUZZ_CHECK(inBox(p.lat, p.lng, b));
    }
    for (const VectorTilePolyline& l : tile->polylines) {
        FUZZ_CHECK(l.points.size() >= 2);
        for (std::size_t i = 0; i < l.points.size(); ++i) {
            FUZZ_CHECK(l.points[i] != nullptr);
            FUZZ_CHECK(inBox(l.points[i]->lat, l.points[i]->lng, b));
            // Only neighbours must differ, in at least one coordinate: A, B, A passes, while A, A,
            // B fails. The first point has no predecessor to compare.
            if (i > 0)
                FUZZ_CHECK(l.points[i]->lat != l.points[i - 1]->lat ||
                           l.points[i]->lng != l.points[i - 1]->lng);
        }
    }
    // Each half alone reads what the whole read did.
    auto points = VectorTileParser::getPoints(bytes, kTile);
    auto lines = VectorTileParser::getPolylines(bytes, kTile);
    // Only the counts are compared, not the points themselves.
    FUZZ_CHECK(points && points->size() == tile->points.size());
    FUZZ_CHECK(lines && lines->size() == tile->polylines.size());
    return 0;
}
