// Terrarium PNG terrain tiles: decoded on the main thread, then built into the tile grid by the
// worker (KaltoElevationProcessor::buildGrid).
#include "fuzz/TerrainChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int n = vfuzz::kTerrainSamples;
    auto pixels = KaltoElevationProcessor::getPixelsDataFromPNGImage(n, {data, size}, "fuzz terrarium tile");
    if (!pixels) return 0;
    FUZZ_CHECK(pixels->size() == static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    KaltoElevationProcessor::GridWork work;
    work.tile = vfuzz::kTerrainTile;
    work.n = n;
    work.source = KaltoElevationProcessor::GridWork::Source::Terrarium;
    work.pixels = std::move(pixels).value();
    vfuzz::checkGrid(KaltoElevationProcessor::buildGrid(work));
    return 0;
}
