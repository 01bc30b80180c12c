// The daily avalanche ratings file (CaamlBulletinParser::parseRatings): a value or an error, never a
// crash; no region id with ":" is kept.
#include "fuzz/FuzzSupport.h"
#include "layers/avalanche/CaamlBulletin.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto ratings = CaamlBulletinParser::parseRatings({reinterpret_cast<const char*>(data), size}, "fuzz");
    if (!ratings) {
        FUZZ_CHECK(!ratings.error().message.empty());
        return 0;
    }
    for (const auto& [id, level] : *ratings) {
        FUZZ_CHECK(id.find(':') == std::string::npos);
        FUZZ_CHECK(level >= -1000 && level <= 1000);
    }
    return 0;
}
