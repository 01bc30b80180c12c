#pragma once
// Decoding PNG, JPEG, WebP and single-channel 32-bit float TIFF from bytes in memory, and encoding
// PNG and JPEG. Outside data is never trusted: sizes are checked before anything is allocated, and bad
// bytes give an error naming the source (also kept as the error's source), never a crash or an
// exception. Safe from any thread.
#include "platform/core/Result.h"
#include "platform/image/Image.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Upper bounds applied to the size a file claims, before any pixel is allocated; callers that know
// what to expect pass lower ones.
struct DecodeLimits {
    int maxSide = 16384;
    std::int64_t maxPixels = std::int64_t{8192} * 8192;
    // Bytes of the decoded picture (width x height x bytes per pixel of the output format).
    std::int64_t maxBytes = std::int64_t{8192} * 8192 * 4;
};

struct DecodeOptions {
    std::string_view source; // file, URL or tile named in error messages
    DecodeLimits limits;
};

enum class ImageFileType { Unknown, Png, Jpeg, WebP, Tiff };

// From the first bytes (magic numbers).
ImageFileType sniffImageType(std::span<const std::uint8_t> bytes);

// Picks the decoder from the magic numbers.
Result<Image> decodeImage(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// PNG, JPEG and WebP decode to RGBA8 (grey, palette and 16-bit inputs are converted).
Result<Image> decodePng(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});
// A JPEG whose data ends early (cut off, or at an end-of-image marker inside or before its scans) is
// an error, not a grey-padded picture.
Result<Image> decodeJpeg(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});
Result<Image> decodeWebp(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});
// Single-band 32-bit IEEE float TIFF (strips or tiles; none, LZW, deflate or PackBits compression)
// to R32F in the file's row order. Anything else is refused.
Result<Image> decodeTiffFloat(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// PNG of Gray8, RGB8 or RGBA8 pictures.
Result<std::vector<std::uint8_t>> encodePng(const Image& image);
// JPEG of Gray8, RGB8 or RGBA8 pictures (alpha dropped); quality 1..100.
Result<std::vector<std::uint8_t>> encodeJpeg(const Image& image, int quality = 90);

namespace detail {
// Shared by the decoders: checks the claimed size, decoded to `bytesPerPixel` bytes a pixel, against
// the limits; the error says what is wrong with it.
Status checkImageSize(std::int64_t width, std::int64_t height, std::size_t bytesPerPixel,
                      const DecodeOptions& options);
// "Cannot decode <kind> <source>: <what>", from the options' source.
Error decodeError(const DecodeOptions& options, std::string_view kind, std::string_view what);
} // namespace detail

} // namespace plat
