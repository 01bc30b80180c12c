// Float TIFF terrain tiles as the terrain worker builds them into a grid.
#include "engine/terrain/TIFFUtility.h"
#include "fuzz/TerrainChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto heights = TIFFUtility::processTiff({data, size}, vfuzz::kTerrainSamples, "fuzz terrain tile");
    if (heights) {
        FUZZ_CHECK(heights->size() == std::size_t{vfuzz::kTerrainSamples} * vfuzz::kTerrainSamples);
        for (float h : *heights)
            FUZZ_CHECK(std::isfinite(h) && h >= 0.f);
    }
    auto work = vfuzz::terrainWork(KaltoElevationProcessor::GridWork::Source::Tiff);
    work.bytes.assign(data, data + size);
    vfuzz::checkGrid(work);
    return 0;
}
