#pragma once
// The embedded default's sample offline area, generated: imagery cut from a world picture that a
// Debian package ships (reprojected from plate carrée to Web Mercator), shaded by a generated relief
// over a small mountain region, and that relief as 32-bit float GeoTIFF terrain tiles. The files
// follow the offline layout the globe reads:
//   <data>/downloaded/<area>/<layer>/<z>/<x>/<y>.<ext>   imagery of the sample's layer
//   <data>/downloaded/<area>/terrain/<z>/<x>/<y>.tif     terrain
// The relief is synthetic (smooth mountains about a real massif's place), clearly not real data.
#include "engine/tiles/GoogleTile.h"
#include "platform/core/Result.h"
#include "platform/image/Image.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vallora::sample {

struct GeoBox {
    double west = -180, south = -85.0511287798, east = 180, north = 85.0511287798;
    bool contains(double lat, double lon) const {
        return lat >= south && lat <= north && lon >= west && lon <= east;
    }
};

// Zooms minZoom..maxZoom over a box (none: the whole world).
struct Tier {
    int minZoom = 0;
    int maxZoom = 0;
    std::optional<GeoBox> box;
};

struct AreaOptions {
    std::filesystem::path dataFolder;
    std::filesystem::path worldImage = "/usr/share/xplanet/images/earth.jpg";
    std::string areaName;
    std::string layerId;
    std::string layerExtension; // "jpg" or "png"
    std::vector<Tier> imagery;
    std::vector<Tier> terrain;
    GeoBox reliefBox; // where the generated mountains stand; flat (0 m) outside
    int terrainSize = 65;
    int imageSize = 256;
    int jpegQuality = 85;
};

// Where the program's scripted demo walk goes: the sample's imagery reaches the zooms of its track
// preview there.
inline constexpr GeoBox kDemoWalkBox{6.86, 45.915, 6.885, 45.94};

// The program's sample: the whole world at zooms 0..5, the Alps at 6..9, the relief box at 10..13
// and the demo walk's box at 14..17 for imagery; terrain at zooms 8..13 over the relief box.
AreaOptions defaultOptions(const std::filesystem::path& dataFolder);

// What a run wrote.
struct AreaSummary {
    int imageryTiles = 0;
    int terrainTiles = 0;
    bool skipped = false; // the area was there already
};

// Writes the area unless it exists (or, with `replace`, writes it anew). The files are written in a
// folder beside "downloaded" and moved into place at the end, so the area is complete or absent.
plat::Result<AreaSummary> generateSampleArea(const AreaOptions& options, bool replace = false);

std::filesystem::path areaFolder(const AreaOptions& options);

// --- the pieces (tests)

// Height in metres of the generated relief; 0 outside `box` and on its edge, smooth inside.
float reliefHeight(double lat, double lon, const GeoBox& box);
// The tiles of zoom z that meet the box.
std::vector<GoogleTile> tilesCovering(const GeoBox& box, int z);
// Terrain samples of a tile, row 0 at the north edge, rows and columns evenly spaced in degrees
// and including the edges, so neighbouring tiles share their edge samples exactly.
std::vector<float> terrainSamples(const GoogleTile& tile, int n, const GeoBox& reliefBox);
// A single-band 32-bit float TIFF (deflate) of n x n samples.
plat::Result<std::vector<std::uint8_t>> encodeFloatTiff(const std::vector<float>& samples, int n);
// The imagery tile cut from the world picture (plate carrée, 180 W at the left edge, 90 N at the
// top), shaded by the relief inside the relief box.
plat::Image imageryTile(const plat::Image& world, const GoogleTile& tile, int size, const GeoBox& reliefBox);

} // namespace vallora::sample
