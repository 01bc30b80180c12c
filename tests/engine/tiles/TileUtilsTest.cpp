#include "engine/tiles/TileUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct BoundsCase {
    GoogleTile tile;
    double north, south, west, east;
    std::string quadkey;
    std::int32_t tmsRow;
};
} // namespace

TEST(TileUtilsTest, BoundsQuadkeysAndTmsRows) {
    const double mercatorEdge = 85.0511287798066;
    const BoundsCase cases[] = {
        {GoogleTile(0, 0, 0), mercatorEdge, -mercatorEdge, -180, 180, "", 0},
        {GoogleTile(1, 1, 1), 0, -mercatorEdge, 0, 180, "3", 0},
        {GoogleTile(0, 0, 1), mercatorEdge, 0, -180, 0, "0", 1},
        {GoogleTile(3, 5, 3), -40.97989806962013, -66.51326044311186, -45, 0, "213", 2},
        // Zoom 22 corners: the north-west and the south-east tile of the level.
        {GoogleTile(0, 0, 22), mercatorEdge, 85.05112137546753, -180, -179.99991416931152,
         std::string(22, '0'), (1 << 22) - 1},
        {GoogleTile((1 << 22) - 1, (1 << 22) - 1, 22), -85.05112137546753, -mercatorEdge, 179.99991416931152,
         180, std::string(22, '3'), 0},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.tile.ToString());
        TileBounds b = TileUtils::getGoogleTileBounds(c.tile);
        EXPECT_NEAR(b.northLat, c.north, 1e-9);
        EXPECT_NEAR(b.southLat, c.south, 1e-9);
        EXPECT_NEAR(b.westLong, c.west, 1e-9);
        EXPECT_NEAR(b.eastLong, c.east, 1e-9);
        EXPECT_EQ(TileUtils::googleToQuadkey(c.tile), c.quadkey);
        TMSTile tms = TileUtils::google2TMS(c.tile);
        EXPECT_EQ(tms.y, c.tmsRow);
        EXPECT_EQ(tms.x, c.tile.x);
        EXPECT_EQ(tms.z, c.tile.z);
    }
}

TEST(TileUtilsTest, DeepZoomsDoNotOverflow) {
    // 2^30 rows: the TMS row and the quadkey stay exact.
    GoogleTile t(0x3FFFFFFF, 0, 30);
    EXPECT_EQ(TileUtils::google2TMS(t).y, 0x3FFFFFFF);
    std::string key = TileUtils::googleToQuadkey(t);
    ASSERT_EQ(key.size(), 30u);
    EXPECT_EQ(key, std::string(30, '1'));
    EXPECT_TRUE(std::isfinite(TileUtils::tile2lat(0x3FFFFFFF, 30)));
}

TEST(TileUtilsTest, EqualityTextAndIdentity) {
    struct DerivedTile : GoogleTile {
        using GoogleTile::GoogleTile;
    };
    GoogleTile a(3, 5, 3), b(3, 5, 3);
    DerivedTile d(3, 5, 3);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(GoogleTile(3, 5, 4)));
    EXPECT_FALSE(a.Equals(d));
    EXPECT_EQ(a.ToString(), "3 5 3");
    GoogleTile zero;
    EXPECT_EQ(zero.ToString(), "0 0 0");
    // Equal numbers, distinct objects: identity is the pointer.
    auto p = std::make_shared<GoogleTile>(1, 2, 3), q = std::make_shared<GoogleTile>(1, 2, 3);
    EXPECT_NE(p, q);
    EXPECT_TRUE(p->Equals(*q));
}

TEST(TileUtilsTest, ComputeTileSizeIsTheNorthEdgeLength) {
    struct SizeCase {
        GoogleTile tile;
        double metres;
    };
    const SizeCase cases[] = {
        // The one zoom-0 tile: its edge runs round the globe, so the width is the fixed constant,
        // which is twice the width of a zoom-1 tile.
        {GoogleTile(0, 0, 0), 2203624.0},
        {GoogleTile(1, 0, 1), 1101811.6484668},
        {GoogleTile(0, 1, 1), 20037508.3427892}, // north edge on the equator: half the circumference
        {GoogleTile(5, 11, 5), 822137.2779889},
        {GoogleTile(8529, 5843, 14), 1705.7801669},
        // Column 0 tiles are as wide as the other tiles of their row at every zoom beyond 0.
        {GoogleTile(0, 0, 1), 1101811.6484668},
        {GoogleTile(0, 11, 5), 822137.2779889},
        {GoogleTile(0, 5843, 14), 1705.7801669},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.tile.ToString());
        EXPECT_NEAR(TileUtils::ComputeTileSize(c.tile), c.metres, 1e-6);
    }
}
