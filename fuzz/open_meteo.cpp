// The forecast answer of the weather host (OpenMeteoParser::parse): a value or an error, never a
// crash; every hour's level lists bounded, its shading list one shorter than its cover.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LocationChecks.h"
#include "layers/weather/OpenMeteoParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    vfuzz::useUtcAsLocalTime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = OpenMeteoParser::parse({reinterpret_cast<const char*>(data), size}, "fuzz");
    if (!r) {
        FUZZ_CHECK(!r.error().message.empty());
        return 0;
    }
    FUZZ_CHECK(r->data.size() <= OpenMeteoParser::kMaxHours);
    for (const auto& [hour, d] : r->data) {
        const std::size_t n = d.altitudes.size();
        FUZZ_CHECK(n <= OpenMeteoParser::kMaxSeries);
        for (const auto* list : {&d.cloudCover, &d.windSpeed, &d.windDirection, &d.dewPoint, &d.temperature})
            FUZZ_CHECK(list->size() <= OpenMeteoParser::kMaxSeries);
        FUZZ_CHECK(d.cloudCover.size() < 2 ? d.colorVariation.empty()
                                           : d.colorVariation.size() + 1 == d.cloudCover.size());
    }
    return 0;
}
