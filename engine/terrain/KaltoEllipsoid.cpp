#include "engine/terrain/KaltoEllipsoid.h"

#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/TileUtils.h"

#include <cmath>

KaltoEllipsoid::Grid KaltoEllipsoid::computeEllispoidVertices(const GoogleTile& tile, int n, float scale) {
    Grid g;
    if (n < 2) return g;
    const TileBounds b = TileUtils::getGoogleTileBounds(tile);
    const auto ne = KaltoCoordinatesConverter::latlngTo3857(b.northLat, b.eastLong);
    const auto sw = KaltoCoordinatesConverter::latlngTo3857(b.southLat, b.westLong);
    const double s = scale;
    g.southWestCorner = KaltoCoordinatesConverter::geodeticLatLng2Cartesian(b.southLat, b.westLong) / s;

    // The steps are single precision, as the elevation grids of the same tiles are built.
    const float latStep = static_cast<float>(std::abs(b.northLat - b.southLat)) / static_cast<float>(n - 1);
    const float lonStep = static_cast<float>(std::abs(b.eastLong - b.westLong)) / static_cast<float>(n - 1);
    const double spanX = ne[0] - sw[0], spanY = ne[1] - sw[1];

    const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    g.vertices.resize(count);
    g.uvs.resize(count);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const std::size_t a =
                static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * static_cast<std::size_t>(n);
            const double lat = b.southLat + static_cast<double>(latStep) * i;
            const double lon = b.westLong + static_cast<double>(lonStep) * j;
            const Vector3d p = KaltoCoordinatesConverter::geodeticLatLng2Cartesian(lat, lon) / s;
            const Vector3d d = p - g.southWestCorner;
            g.vertices[a] =
                plat::Vector3(static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z));
            const auto m = KaltoCoordinatesConverter::latlngTo3857(lat, lon);
            g.uvs[a] = plat::Vector2(static_cast<float>((m[0] - sw[0]) / spanX),
                                     static_cast<float>((m[1] - sw[1]) / spanY));
        }
    return g;
}
