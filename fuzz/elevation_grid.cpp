// The aerial imagery service's elevation answer (DownloadBingElevationData::parseElevations) and the
// grid file written from it (xyzText).
#include "engine/terrain/DownloadBingElevationData.h"
#include "engine/tiles/GoogleTile.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <string_view>

// Turns an answer into exactly 1024 heights and then into text over fixed tile bounds, so only the
// heights vary; a refused answer ends the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto values =
        DownloadBingElevationData::parseElevations({reinterpret_cast<const char*>(data), size});
    if (!values) return 0;
    FUZZ_CHECK(values->size() == 1024);
    const TileBounds b{45.0, 6.0, 45.5, 6.5};
    const std::string text = DownloadBingElevationData::xyzText(b, *values);
    // The last line needs its break too: 1024 lines with breaks only between them would count
    // 1023.
    FUZZ_CHECK(std::count(text.begin(), text.end(), '\n') == 1024);
    return 0;
}
