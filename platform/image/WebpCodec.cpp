/*
 * Decodes WebP bytes to RGBA8: the header alone yields the size, which is checked before the
 * pixels are allocated, and libwebp then writes straight into the image buffer.
 */
#include "platform/image/ImageCodec.h"

#include <webp/decode.h>

namespace plat {

Result<Image> decodeWebp(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
    auto fail = [&](std::string_view what) { return detail::decodeError(options, "WebP", what); };
    int width = 0, height = 0;
    if (bytes.empty() || !WebPGetInfo(bytes.data(), bytes.size(), &width, &height))
        return fail("not a WebP file");
    if (Status size = detail::checkImageSize(width, height, bytesPerPixel(PixelFormat::RGBA8), options);
        !size)
        return fail(size.error().message);
    Image img(width, height, PixelFormat::RGBA8);
    // Rows are packed: a width of 640 gives 2560 bytes.
    const int stride = width * 4;
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), img.pixels.data(), img.pixels.size(), stride))
        return fail("corrupt or truncated data");
    return img;
}

} // namespace plat
