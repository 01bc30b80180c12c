/*
 * Recognises an encoded picture by its first bytes and passes it to the matching decoder; the
 * source name serves error messages only. The helpers at the end give decoders a common error
 * wording and a size check to run before allocating pixels.
 */
#include "platform/image/ImageCodec.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace plat {

// Each test checks the length before reading, so short or empty input falls through to Unknown.
ImageFileType sniffImageType(std::span<const std::uint8_t> b) {
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return ImageFileType::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFileType::Jpeg;
    // Bytes 4 to 7 hold the RIFF chunk's length, which varies, so they are skipped.
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0)
        return ImageFileType::WebP;
    // "II" marks little-endian and "MM" big-endian files, which puts the version number in byte 2
    // or byte 3. 42 is classic TIFF and 43 is BigTIFF.
    if (b.size() >= 4 && ((b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0) ||
                          (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43))))
        return ImageFileType::Tiff;
    return ImageFileType::Unknown;
}

Result<Image> decodeImage(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
    switch (sniffImageType(bytes)) {
    case ImageFileType::Png:
        return decodePng(bytes, options);
    case ImageFileType::Jpeg:
        return decodeJpeg(bytes, options);
    case ImageFileType::WebP:
        return decodeWebp(bytes, options);
    case ImageFileType::Tiff:
        return decodeTiffFloat(bytes, options);
    case ImageFileType::Unknown:
        break;
    }
    return detail::decodeError(options, "image", "not a PNG, JPEG, WebP or TIFF file");
}

namespace detail {

Error decodeError(const DecodeOptions& options, std::string_view kind, std::string_view what) {
    if (options.source.empty()) return plat::fail(fmt::format("Cannot decode {}: {}", kind, what));
    return plat::fail(fmt::format("Cannot decode {} {}: {}", kind, options.source, what), options.source);
}

// The message names neither the kind nor the source of the picture; decodeError can add both.
Status checkImageSize(std::int64_t width, std::int64_t height, std::size_t bytesPerPixel,
                      const DecodeOptions& options) {
    if (width <= 0 || height <= 0) return plat::fail(fmt::format("invalid size {}x{}", width, height));
    const DecodeLimits& l = options.limits;
    // At least 1, so the division below is never by zero. The byte limit is divided instead of
    // multiplying the size further: the default 268,435,456 bytes at 4 a pixel allow 67,108,864
    // pixels, the same as the default pixel limit.
    const auto bpp = static_cast<std::int64_t>(std::max<std::size_t>(bytesPerPixel, 1));
    // Sides are checked first, so the product cannot overflow.
    if (width > l.maxSide || height > l.maxSide || width * height > l.maxPixels ||
        width * height > l.maxBytes / bpp)
        return plat::fail(
            fmt::format("size {}x{} is beyond the limit ({} per side, {} pixels, {} bytes decoded)", width,
                        height, l.maxSide, l.maxPixels, l.maxBytes));
    return {};
}

} // namespace detail
} // namespace plat
