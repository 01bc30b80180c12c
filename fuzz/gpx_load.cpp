// Gpx::Load on arbitrary bytes: any input gives a model or an error value, never a crash, a hang
// or an exception.
#include "tracks/Gpx.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto gpx = Gpx::Load(std::span<const std::uint8_t>(data, size), "fuzz.gpx");
    if (gpx) (void)gpx->pointCount();
    return 0;
}
