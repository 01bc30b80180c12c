/*
 * Lays points at even steps of latitude and longitude over a tile's bounds, converts them to
 * cartesian places on the globe, raises them if heights are given, and stores them relative to the
 * south-west corner. Both public calls end in build, with a null heights pointer for the bare
 * grid.
 */
#include "engine/terrain/KaltoEllipsoid.h"

#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/TileUtils.h"

#include <cmath>

KaltoEllipsoid::Grid KaltoEllipsoid::computeEllispoidVertices(const GoogleTile& tile, int n, float scale) {
    return build(tile, nullptr, n, scale);
}

KaltoEllipsoid::Grid KaltoEllipsoid::computeEllispoidAndHeightVertices(const GoogleTile& tile,
                                                                       std::span<const float> heights, int n,
                                                                       float scale) {
    // build gets a raw pointer and reads n * n heights through it unchecked, so the length has to
    // be tested here. Surplus heights are ignored.
    if (n < 2 || heights.size() < static_cast<std::size_t>(n) * static_cast<std::size_t>(n)) return {};
    return build(tile, heights.data(), n, scale);
}

KaltoEllipsoid::Grid KaltoEllipsoid::build(const GoogleTile& tile, const float* heights, int n, float scale) {
    Grid g;
    // The steps below divide by n - 1, so a side needs at least two vertices.
    if (n < 2) return g;
    const TileBounds b = TileUtils::getGoogleTileBounds(tile);
    const auto ne = KaltoCoordinatesConverter::latlngTo3857(b.northLat, b.eastLong);
    const auto sw = KaltoCoordinatesConverter::latlngTo3857(b.southLat, b.westLong);
    const double s = scale;
    g.southWestCorner = KaltoCoordinatesConverter::geodeticLatLng2Cartesian(b.southLat, b.westLong) / s;

    // The steps are single precision, as the tile grids have always been laid out.
    const float latStep = static_cast<float>(std::abs(b.northLat - b.southLat)) / static_cast<float>(n - 1);
    const float lonStep = static_cast<float>(std::abs(b.eastLong - b.westLong)) / static_cast<float>(n - 1);
    const double spanX = ne[0] - sw[0], spanY = ne[1] - sw[1];

    const auto un = static_cast<std::size_t>(n);
    std::vector<double> lats(un), lons(un);
    std::vector<float> us(un), vs(un); // Mercator x depends on the column only, y on the row only
    for (std::size_t k = 0; k < un; ++k) {
        lats[k] = b.southLat + static_cast<double>(latStep) * static_cast<double>(k);
        lons[k] = b.westLong + static_cast<double>(lonStep) * static_cast<double>(k);
        us[k] =
            static_cast<float>((KaltoCoordinatesConverter::latlngTo3857(0.0, lons[k])[0] - sw[0]) / spanX);
        // Rows are evenly spaced in latitude, but Mercator y is not linear in it, so v has to be
        // computed per row and is not simply k / (n - 1).
        vs[k] =
            static_cast<float>((KaltoCoordinatesConverter::latlngTo3857(lats[k], 0.0)[1] - sw[1]) / spanY);
    }
    g.vertices.resize(un * un);
    g.uvs.resize(un * un);
    for (std::size_t j = 0; j < un; ++j)
        for (std::size_t i = 0; i < un; ++i) {
            // With n = 33, row 2 of column 1 is vertex 2 + 1 * 33 = 35.
            const std::size_t a = i + j * un;
            Vector3d p = KaltoCoordinatesConverter::geodeticLatLng2Cartesian(lats[i], lons[j]) / s;
            // Heights are applied along the radius, as every other object is raised on the globe.
            if (heights) p += glm::normalize(p) * static_cast<double>(heights[a]);
            // Subtracted in double before the cast: at an earth radius in metres, neighbouring
            // floats are half a metre apart.
            const Vector3d d = p - g.southWestCorner;
            g.vertices[a] =
                plat::Vector3(static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z));
            g.uvs[a] = plat::Vector2(us[j], vs[i]);
        }
    return g;
}
