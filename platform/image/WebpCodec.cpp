#include "platform/image/ImageCodec.h"

#include <webp/decode.h>

namespace plat {

DecodeResult decodeWebp(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
    DecodeResult result;
    auto fail = [&](std::string_view what) {
        result.image = {};
        result.error = detail::decodeError(options, "WebP", what);
        return result;
    };
    int width = 0, height = 0;
    if (bytes.empty() || !WebPGetInfo(bytes.data(), bytes.size(), &width, &height))
        return fail("not a WebP file");
    if (std::string bad = detail::checkImageSize(width, height, bytesPerPixel(PixelFormat::RGBA8), options);
        !bad.empty())
        return fail(bad);
    Image img(width, height, PixelFormat::RGBA8);
    const int stride = width * 4;
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), img.pixels.data(), img.pixels.size(), stride))
        return fail("corrupt or truncated data");
    result.image = std::move(img);
    return result;
}

} // namespace plat
