// Tile grids on the ellipsoid and the decoding of elevation tiles into heights.
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/terrain/KaltoElevationProcessor.h"
#include "engine/terrain/KaltoEllipsoid.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/TileUtils.h"
#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using C = KaltoCoordinatesConverter;

Vector3d globePoint(const KaltoEllipsoid::Grid& g, std::size_t a) {
    return g.southWestCorner + Vector3d(g.vertices[a]);
}

// Vertex a = i + j n lies at row i from the south and column j from the west, evenly spaced in
// degrees; its UV follows Web-Mercator.
TEST(TerrainGrid, BareGridLiesOnTheEllipsoidRowsFromTheSouthColumnsFromTheWest) {
    for (const GoogleTile& tile :
         {GoogleTile(0, 0, 1), GoogleTile(533, 366, 10), GoogleTile(8513, 5862, 14)}) {
        SCOPED_TRACE(tile.ToString());
        const int n = 9;
        const KaltoEllipsoid::Grid g = KaltoEllipsoid::computeEllispoidVertices(tile, n, 1.f);
        ASSERT_EQ(g.vertices.size(), 81u);
        ASSERT_EQ(g.uvs.size(), 81u);
        const TileBounds b = TileUtils::getGoogleTileBounds(tile);
        const Vector3d sw = C::geodeticLatLng2Cartesian(b.southLat, b.westLong);
        EXPECT_EQ(g.southWestCorner, sw);
        EXPECT_EQ(g.vertices[0], plat::Vector3(0, 0, 0));
        const double extent = glm::length(C::geodeticLatLng2Cartesian(b.northLat, b.eastLong) - sw);
        // Single-precision offsets: a few units in the last place of the tile's size.
        const double tol = extent * 1e-6 + 1e-3;
        const auto sw3857 = C::latlngTo3857(b.southLat, b.westLong);
        const auto ne3857 = C::latlngTo3857(b.northLat, b.eastLong);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const std::size_t a = static_cast<std::size_t>(i + j * n);
                const double lat = b.southLat + (b.northLat - b.southLat) * i / (n - 1);
                const double lon = b.westLong + (b.eastLong - b.westLong) * j / (n - 1);
                EXPECT_NEAR(glm::distance(globePoint(g, a), C::geodeticLatLng2Cartesian(lat, lon)), 0, tol)
                    << "row " << i << " column " << j;
                const auto m = C::latlngTo3857(lat, lon);
                EXPECT_NEAR(g.uvs[a].x, (m[0] - sw3857[0]) / (ne3857[0] - sw3857[0]), 1e-5);
                EXPECT_NEAR(g.uvs[a].y, (m[1] - sw3857[1]) / (ne3857[1] - sw3857[1]), 1e-5);
            }
        EXPECT_NEAR(g.uvs[80].x, 1, 1e-5);
        EXPECT_NEAR(g.uvs[80].y, 1, 1e-5);
    }
    // Rows are even in degrees but the imagery is even in Mercator: on the zoom-1 tile reaching
    // from the equator to 85 N, the middle row sits well below the middle of the image.
    const KaltoEllipsoid::Grid z1 = KaltoEllipsoid::computeEllispoidVertices(GoogleTile(0, 0, 1), 9, 1.f);
    EXPECT_LT(z1.uvs[4].y, 0.3f);
}

TEST(TerrainGrid, HeightsRaiseEachVertexAlongTheRadiusInGridOrder) {
    const GoogleTile tile(533, 366, 10);
    const int n = 5;
    std::vector<float> heights(25);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            heights[static_cast<std::size_t>(i + j * n)] =
                1000.f + 100.f * static_cast<float>(i) + 10.f * static_cast<float>(j);
    const KaltoEllipsoid::Grid bare = KaltoEllipsoid::computeEllispoidVertices(tile, n, 1.f);
    const KaltoEllipsoid::Grid raised =
        KaltoEllipsoid::computeEllispoidAndHeightVertices(tile, heights, n, 1.f);
    ASSERT_EQ(raised.vertices.size(), 25u);
    EXPECT_EQ(raised.southWestCorner, bare.southWestCorner); // the corner stays on the ellipsoid
    for (std::size_t a = 0; a < 25; ++a) {
        const Vector3d onEllipsoid = globePoint(bare, a), up = globePoint(raised, a);
        EXPECT_NEAR(glm::length(up) - glm::length(onEllipsoid), heights[a], 0.05) << a;
        // Along the radius: the direction from the centre is unchanged.
        EXPECT_NEAR(glm::length(glm::cross(glm::normalize(up), glm::normalize(onEllipsoid))), 0, 1e-8) << a;
        EXPECT_EQ(raised.uvs[a], bare.uvs[a]);
    }
    // Too few heights give no grid rather than a read past them.
    EXPECT_TRUE(KaltoEllipsoid::computeEllispoidAndHeightVertices(tile, std::span(heights).first(24), n, 1.f)
                    .vertices.empty());
}

// Neighbouring tiles built from the same edge heights meet: the east edge of one tile is the west
// edge of the next, the north edge the south edge of the tile above.
TEST(TerrainGrid, NeighbouringGridsShareTheirEdges) {
    const int n = 17;
    auto height = [](double lat, double lon) {
        return static_cast<float>(1500 + 800 * std::sin(lat * 3) * std::cos(lon * 2));
    };
    auto raised = [&](const GoogleTile& t) {
        const TileBounds b = TileUtils::getGoogleTileBounds(t);
        std::vector<float> h(static_cast<std::size_t>(n * n));
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                h[static_cast<std::size_t>(i + j * n)] =
                    height(b.southLat + (b.northLat - b.southLat) * i / (n - 1),
                           b.westLong + (b.eastLong - b.westLong) * j / (n - 1));
        return KaltoEllipsoid::computeEllispoidAndHeightVertices(t, h, n, 1.f);
    };
    const GoogleTile here(8513, 5862, 14), east(8514, 5862, 14), north(8513, 5861, 14);
    const KaltoEllipsoid::Grid g = raised(here), e = raised(east), nn = raised(north);
    for (int k = 0; k < n; ++k) {
        const auto uk = static_cast<std::size_t>(k), un = static_cast<std::size_t>(n);
        // East edge (column n-1, row k) against the west edge of the east tile (column 0, row k).
        EXPECT_NEAR(glm::distance(globePoint(g, uk + (un - 1) * un), globePoint(e, uk)), 0, 0.01) << k;
        // North edge (row n-1, column k) against the south edge of the north tile (row 0, column k).
        EXPECT_NEAR(glm::distance(globePoint(g, (un - 1) + uk * un), globePoint(nn, uk * un)), 0, 0.01) << k;
    }
}

// Terrarium pixels: (R * 256 + G) + B / 256 - 32768 metres; the picture's bottom row is the south.
TEST(TerrainGrid, TerrariumPixelsGiveHeightsSouthFirst) {
    using Pixel = KaltoElevationProcessor::Pixel;
    const std::vector<Pixel> px{
        {128, 0, 0, 255}, {128, 1, 128, 255}, {127, 255, 0, 255}, {139, 136, 64, 255}};
    const std::vector<float> h = KaltoElevationProcessor::processTerrariumElevation(2, px);
    ASSERT_EQ(h.size(), 4u);
    // Pixel (row 0 from the bottom, column 1) is column 1, row 0: index 2.
    EXPECT_FLOAT_EQ(h[0], 0.f);
    EXPECT_FLOAT_EQ(h[2], 1.5f);
    EXPECT_FLOAT_EQ(h[1], -1.f);
    EXPECT_FLOAT_EQ(h[3], 11 * 256 + 136 + 0.25f);
    EXPECT_TRUE(KaltoElevationProcessor::processTerrariumElevation(2, std::span(px).first(3)).empty());

    // Through a real PNG: the top-left pixel of the picture is the north-west sample.
    plat::Image img(2, 2, plat::PixelFormat::RGBA8);
    const std::uint8_t rows[2][8] = {{128, 0, 10, 255, 128, 0, 20, 255}, {128, 0, 30, 255, 128, 0, 40, 255}};
    std::memcpy(img.row(0), rows[0], 8);
    std::memcpy(img.row(1), rows[1], 8);
    const auto png = plat::encodePng(img);
    ASSERT_TRUE(png.ok());
    const auto pixels = KaltoElevationProcessor::getPixelsDataFromPNGImage(2, *png);
    ASSERT_TRUE(pixels.ok()) << pixels.error().message;
    const std::vector<float> fromPng = KaltoElevationProcessor::processTerrariumElevation(2, *pixels);
    EXPECT_FLOAT_EQ(fromPng[1], 10 / 256.f); // column 0, north row
    EXPECT_FLOAT_EQ(fromPng[3], 20 / 256.f); // column 1, north row
    EXPECT_FLOAT_EQ(fromPng[0], 30 / 256.f); // column 0, south row
    EXPECT_FLOAT_EQ(fromPng[2], 40 / 256.f); // column 1, south row

    // A picture of another size, or bytes that are no PNG, give an error and no pixels.
    EXPECT_FALSE(KaltoElevationProcessor::getPixelsDataFromPNGImage(3, *png).ok());
    const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    const auto bad = KaltoElevationProcessor::getPixelsDataFromPNGImage(2, junk, "terrain tile 3/1/2");
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error().message.find("terrain tile 3/1/2"), std::string::npos) << bad.error().message;
    EXPECT_EQ(bad.error().source, "terrain tile 3/1/2");
}

} // namespace
