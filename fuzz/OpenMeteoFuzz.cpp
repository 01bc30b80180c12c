// The forecast answer reader on arbitrary bytes: it must return a value or an error, never crash,
// and keep every hour's level lists aligned.
#include "layers/weather/OpenMeteoParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    auto r = OpenMeteoParser::parse(body, "fuzz");
    if (r)
        for (const auto& [hour, d] : r->data) {
            if (d.altitudes.size() > 512 || d.cloudCover.size() > 512) std::abort();
            if (!d.cloudCover.empty() && d.colorVariation.size() + 1 != d.cloudCover.size()) std::abort();
        }
    return 0;
}
