// The test tile files decode with the program's own decoders to what they promise.
#include "engine/tiles/TileUtils.h"
#include "platform/image/ImageCodec.h"
#include "tests/support/tiles/TileImages.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Encodes test tiles, decodes the bytes with the platform decoders and compares the result with
// the same formulas the tile server tests rely on. Imagery is sampled at one point in each
// quarter, well away from the borders between colours; PNG and WebP must match exactly, while JPEG
// may be off by 4 per channel. Terrain samples must equal the height formula at the tile's corners
// in four TIFF layouts.
TEST(TileFiles, ImageryColoursEncodeTheTileId) {
    const GoogleTile t(2135, 1467, 12);
    const struct {
        vtest::ImageFormat format;
        int tolerance;
    } formats[] = {
        {vtest::ImageFormat::Png, 0}, {vtest::ImageFormat::WebP, 0}, {vtest::ImageFormat::Jpeg, 4}};
    for (auto [format, tolerance] : formats) {
        auto bytes = vtest::encodeTileImage(t, format);
        auto d = plat::decodeImage(bytes);
        ASSERT_TRUE(d) << d.error().message;
        ASSERT_EQ(d->width, 256);
        ASSERT_EQ(d->height, 256);
        // Centres of the four quarters: NW, NE, SW, SE.
        const int at[4][2] = {{64, 64}, {192, 64}, {64, 192}, {192, 192}};
        for (int q = 0; q < 4; ++q) {
            std::uint32_t px = d->rgbaAt(at[q][0], at[q][1]);
            vtest::TileColour c = vtest::tileColour(t, q);
            // The pixel is packed with red in the top byte, then green, then blue.
            EXPECT_NEAR(int(px >> 24), c.r, tolerance) << vtest::contentType(format) << " quarter " << q;
            EXPECT_NEAR(int((px >> 16) & 0xff), c.g, tolerance);
            EXPECT_NEAR(int((px >> 8) & 0xff), c.b, tolerance);
        }
    }
    // Fixed numbers pin the colour formula itself, which the loop above cannot do because it uses
    // tileColour on both sides: here 87, 187 and 99.
    EXPECT_EQ(vtest::tileColour(t, 3).r, 2135 % 256);
    EXPECT_EQ(vtest::tileColour(t, 3).g, 1467 % 256);
    EXPECT_EQ(vtest::tileColour(t, 3).b, 8 * 12 + 3);
}

TEST(TileFiles, TerrainTiffsHoldTheReliefInEveryLayout) {
    const GoogleTile t(533, 366, 10);
    const TileBounds b = TileUtils::getGoogleTileBounds(t);
    const vtest::TiffOptions layouts[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& layout : layouts) {
        auto bytes = vtest::encodeTerrainTiff(t, 65, layout);
        auto d = plat::decodeTiffFloat(bytes);
        ASSERT_TRUE(d) << d.error().message;
        ASSERT_EQ(d->width, 65);
        ASSERT_EQ(d->height, 65);
        // Row 0 is the northern edge and column 0 the western one, both edges included, so index
        // 64 lands exactly on the opposite bound.
        EXPECT_EQ(d->floatAt(0, 0), vtest::terrainHeight(b.northLat, b.westLong));
        EXPECT_EQ(d->floatAt(64, 64), vtest::terrainHeight(b.southLat, b.eastLong));
        EXPECT_EQ(d->floatAt(64, 0), vtest::terrainHeight(b.northLat, b.eastLong));
    }
    // Neighbours share their edge samples.
    auto west = vtest::terrainSamples(t);
    // One step in x is the eastern neighbour: column 64 of tile 533 must equal column 0 of tile
    // 534, or meshes would show a seam.
    auto east = vtest::terrainSamples(GoogleTile(534, 366, 10));
    for (std::size_t r = 0; r < 65; ++r)
        EXPECT_FLOAT_EQ(west[r * 65 + 64], east[r * 65]);
}

} // namespace
