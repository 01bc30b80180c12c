// PNG through libpng. libpng reports errors by longjmp, so every call that may fail sits in a small
// function whose locals need no destructor; the C++ objects live in the callers.
#include "platform/image/ImageCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace plat {
namespace {

// Deflate expands at most about 1032:1; a header that claims more pixels than the file can hold is
// refused before the pixels are allocated.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::size_t kMessageSize = 200;
// Ancillary chunks are skipped unread (below); these bound what libpng may still allocate for one
// chunk, and how many it keeps, whatever lengths a file claims.
constexpr png_alloc_size_t kMaxChunkBytes = 1024 * 1024;
constexpr png_uint_32 kMaxAncillaryChunks = 128;

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    char message[kMessageSize] = {};
};

void pngError(png_structp png, png_const_charp msg) {
    // The error pointer is the caller's message buffer of kMessageSize bytes.
    if (auto* message = static_cast<char*>(png_get_error_ptr(png)))
        std::snprintf(message, kMessageSize, "%s", msg ? msg : "libpng error");
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    if (n > r->size - r->pos) png_error(png, "the file ends too early");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

// Reads the header and sets the conversions to 8-bit RGBA. False on a libpng error.
bool readHeader(PngReader& r, png_uint_32& width, png_uint_32& height, std::size_t& fileRowBytes,
                int maxSide) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_user_limits(r.png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
    png_set_chunk_malloc_max(r.png, kMaxChunkBytes);
    png_set_chunk_cache_max(r.png, kMaxAncillaryChunks);
    // libpng only warns about a text chunk longer than the limit and still allocates its claimed
    // length (up to 2 GiB), so every ancillary chunk except tRNS is skipped: none of them changes
    // the pixels we produce.
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_read_fn(r.png, &r, pngRead);
    png_read_info(r.png, r.info);
    fileRowBytes = png_get_rowbytes(r.png, r.info);
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
    if (bitDepth == 16) png_set_strip_16(r.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r.png);
    png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    return true;
}

bool readRows(PngReader& r, png_bytepp rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    png_read_end(r.png, nullptr);
    return true;
}

struct PngReadGuard {
    PngReader& r;
    ~PngReadGuard() { png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr); }
};

} // namespace

Result<Image> decodePng(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
    auto fail = [&](std::string_view what) { return detail::decodeError(options, "PNG", what); };
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return fail("not a PNG file");
    // The header chunk comes first: its claimed size is checked before libpng reads anything else
    // (libpng's own limit below only says "Invalid IHDR data").
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        const std::int64_t w = png_get_uint_32(bytes.data() + 16), h = png_get_uint_32(bytes.data() + 20);
        if (Status size = detail::checkImageSize(w, h, bytesPerPixel(PixelFormat::RGBA8), options); !size)
            return fail(size.error().message);
    }

    PngReader r;
    r.data = bytes.data();
    r.size = bytes.size();
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, r.message, pngError, pngWarning);
    if (!r.png) return fail("out of memory");
    PngReadGuard guard{r};
    r.info = png_create_info_struct(r.png);
    if (!r.info) return fail("out of memory");

    png_uint_32 width = 0, height = 0;
    std::size_t fileRowBytes = 0;
    if (!readHeader(r, width, height, fileRowBytes, options.limits.maxSide)) return fail(r.message);
    if (Status size = detail::checkImageSize(width, height, bytesPerPixel(PixelFormat::RGBA8), options);
        !size)
        return fail(size.error().message);
    // The file must be able to hold its compressed rows; what they decode to (a 1-bit picture
    // grows 32 times as RGBA) is bounded by the limits above.
    const std::uint64_t inflatedBytes = std::uint64_t{height} * (1 + std::uint64_t{fileRowBytes});
    if (inflatedBytes > std::uint64_t{bytes.size()} * kMaxDeflateRatio)
        return fail("the file is too small for the size it claims");
    if (png_get_rowbytes(r.png, r.info) != std::size_t{width} * 4) return fail("unexpected pixel layout");

    Image img(static_cast<int>(width), static_cast<int>(height), PixelFormat::RGBA8);
    std::unique_ptr<png_bytep[]> rows(new png_bytep[height]);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = img.row(static_cast<int>(y));
    if (!readRows(r, rows.get())) return fail(r.message);
    return img;
}

namespace {

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<std::uint8_t>* out = nullptr;
    char message[kMessageSize] = {};
};

void pngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* w = static_cast<PngWriter*>(png_get_io_ptr(png));
    w->out->insert(w->out->end(), data, data + n);
}
void pngFlush(png_structp) {}

bool writeAll(PngWriter& w, png_uint_32 width, png_uint_32 height, int colorType, png_bytepp rows) {
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_set_write_fn(w.png, &w, pngWrite, pngFlush);
    png_set_IHDR(w.png, w.info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    png_write_image(w.png, rows);
    png_write_end(w.png, nullptr);
    return true;
}

} // namespace

Result<std::vector<std::uint8_t>> encodePng(const Image& image) {
    int colorType = 0;
    switch (image.format) {
    case PixelFormat::Gray8:
        colorType = PNG_COLOR_TYPE_GRAY;
        break;
    case PixelFormat::RGB8:
        colorType = PNG_COLOR_TYPE_RGB;
        break;
    case PixelFormat::RGBA8:
        colorType = PNG_COLOR_TYPE_RGBA;
        break;
    case PixelFormat::R32F:
        return plat::fail("Cannot encode PNG: float pictures are not supported");
    }
    if (image.empty() || image.pixels.size() != image.rowBytes() * static_cast<std::size_t>(image.height))
        return plat::fail("Cannot encode PNG: the picture is empty or its pixel buffer has the wrong size");
    PngWriter w;
    std::vector<std::uint8_t> out;
    w.out = &out;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, w.message, pngError, pngWarning);
    if (!w.png) return plat::fail("Cannot encode PNG: out of memory");
    w.info = png_create_info_struct(w.png);
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.row(y));
    bool ok = w.info && writeAll(w, static_cast<png_uint_32>(image.width),
                                 static_cast<png_uint_32>(image.height), colorType, rows.data());
    png_destroy_write_struct(&w.png, w.info ? &w.info : nullptr);
    if (!ok)
        return plat::fail(std::string("Cannot encode PNG: ") + (w.message[0] ? w.message : "libpng error"));
    return out;
}

} // namespace plat
