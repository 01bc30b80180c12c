// Float TIFF terrain tiles: decoded to heights and raised into the tile grid, as the terrain worker
// does (KaltoElevationProcessor::buildGrid). Bytes that do not decode give the bare grid there,
// which depends on no outside data and is left out here.
#include "engine/terrain/TIFFUtility.h"
#include "fuzz/TerrainChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int n = vfuzz::kTerrainSamples;
    auto heights = TIFFUtility::processTiff({data, size}, n, "fuzz terrain tile");
    if (!heights) {
        FUZZ_CHECK(!heights.error().message.empty());
        return 0;
    }
    FUZZ_CHECK(heights->size() == static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (float h : *heights)
        FUZZ_CHECK(std::isfinite(h) && h >= 0.f);
    vfuzz::checkGrid(
        KaltoEllipsoid::computeEllispoidAndHeightVertices(vfuzz::kTerrainTile, *heights, n, 1.f));
    return 0;
}
