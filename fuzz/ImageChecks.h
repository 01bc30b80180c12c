/*
 * Holds a decoder's answer to its promises: a refusal must carry a message, and a picture must
 * have the expected format, a size within the limits and exactly the bytes its rows need.
 */
#pragma once
// What every decoded picture promises, whatever bytes it came from.
#include "fuzz/FuzzSupport.h"
#include "platform/image/ImageCodec.h"

namespace vfuzz {

inline void checkDecoded(const plat::Result<plat::Image>& decoded, const plat::DecodeOptions& options,
                         plat::PixelFormat format) {
    if (!decoded) {
        FUZZ_CHECK(!decoded.error().message.empty());
        return;
    }
    const plat::Image& img = *decoded;
    FUZZ_CHECK(img.format == format);
    FUZZ_CHECK(img.width > 0 && img.height > 0);
    FUZZ_CHECK(img.width <= options.limits.maxSide && img.height <= options.limits.maxSide);
    // Widened before multiplying: 70000 x 70000 overflows 32 bits.
    FUZZ_CHECK(std::int64_t{img.width} * img.height <= options.limits.maxPixels);
    FUZZ_CHECK(img.pixels.size() == img.rowBytes() * static_cast<std::size_t>(img.height));
}

} // namespace vfuzz
