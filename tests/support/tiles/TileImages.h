#pragma once
// Tile files for tests, made from the tile id so that a test can tell which tile landed where.
//
// Imagery (256 x 256 unless asked otherwise): every pixel of tile (x, y, z) is
//   R = x mod 256, G = y mod 256, B = 8 z + q
// where q is the quarter of the image the pixel lies in: 0 north-west, 1 north-east, 2 south-west,
// 3 south-east (so a placeholder's scale and offset can be checked from the colours). PNG and WebP
// (lossless) are exact; JPEG (quality 95) is within a few units per channel away from the quarter
// edges. Alpha is 255.
//
// Terrain: a square float grid (65 x 65 unless asked otherwise) whose row r (0 = north) lies at
// lat = N - r (N - S) / (n - 1) and column c at lon = W + c (E - W) / (n - 1): linear in degrees and
// including the edges, so neighbouring tiles share their edge samples. The height there is
// terrainHeight(lat, lon) metres.
#include "engine/tiles/GoogleTile.h"
#include "platform/image/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vtest {

enum class ImageFormat { Png, Jpeg, WebP };

struct TileColour {
    std::uint8_t r, g, b;
};

// The colour of quarter q (0 NW, 1 NE, 2 SW, 3 SE) of a tile's image.
TileColour tileColour(const GoogleTile& tile, int quarter);
plat::Image tileImage(const GoogleTile& tile, int size = 256);
std::vector<std::uint8_t> encodeTileImage(const GoogleTile& tile, ImageFormat format, int size = 256);
// "image/png", "image/jpeg", "image/webp".
std::string contentType(ImageFormat format);

// A smooth analytic relief, 0 .. about 4000 m.
float terrainHeight(double lat, double lon);
// The samples of a tile, row 0 at the north edge, `n` x `n`.
std::vector<float> terrainSamples(const GoogleTile& tile, int n = 65);

struct TiffOptions {
    bool bigEndian = false;
    bool deflate = false;
};
// A single-band 32-bit float TIFF in strips of `width` x `height` samples (row 0 first).
std::vector<std::uint8_t> encodeFloatTiff(const std::vector<float>& samples, int width, int height,
                                          const TiffOptions& options = {});
std::vector<std::uint8_t> encodeTerrainTiff(const GoogleTile& tile, int n = 65,
                                            const TiffOptions& options = {});

} // namespace vtest
