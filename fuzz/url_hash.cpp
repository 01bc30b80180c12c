// The hosting page's address hash (VL_WebglUrlSync::parseUrlHash): a read hash has at least seven
// fields, finite numbers, and its link fields exactly when the count says so.
#include "fuzz/FuzzSupport.h"
#include "services/VL_WebglUrlSync.h"

#include <cmath>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto hash = VL_WebglUrlSync::parseUrlHash(text);
    if (!hash) {
        FUZZ_CHECK(!hash.error().message.empty());
        return 0;
    }
    FUZZ_CHECK(hash->fieldCount >= 7);
    for (float v :
         {hash->latitude, hash->longitude, hash->targetAltitude, hash->tilt, hash->zoom, hash->bearing})
        FUZZ_CHECK(std::isfinite(v));
    if (hash->fieldCount < 8) FUZZ_CHECK(hash->link.empty());
    if (hash->fieldCount < 9) FUZZ_CHECK(hash->view.empty());
    FUZZ_CHECK(hash->link.find(',') == std::string::npos);
    return 0;
}
