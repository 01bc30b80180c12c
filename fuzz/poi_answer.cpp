// The POI service's answer (parsePOIAnswer): a value or an error, never a crash; the feature count
// stays within its cap and coordinates are read only when all three are numbers.
#include "fuzz/FuzzSupport.h"
#include "layers/poi/VL_POIAnswer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto answer = parsePOIAnswer({reinterpret_cast<const char*>(data), size}, "fuzz");
    if (!answer) {
        FUZZ_CHECK(!answer.error().message.empty());
        return 0;
    }
    FUZZ_CHECK(answer->features.size() <= kMaxPOIFeatures);
    for (const auto& f : answer->features) {
        if (!f.hasCoordinates) FUZZ_CHECK(f.lat == 0 && f.lng == 0 && f.altitude == 0);
        (void)f.tag("name");
    }
    return 0;
}
