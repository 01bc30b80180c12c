// Single-band float TIFF through libtiff, read from memory with per-handle silent error handlers (the
// process-wide handlers are left alone, so this is safe on worker threads).
#include "platform/image/ImageCodec.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace plat {
namespace {

// Bounds what a hostile header can make libtiff allocate in one go.
constexpr tmsize_t kMaxTiffAlloc = 256 * 1024 * 1024;
// Strips and tiles bigger than this are refused before a buffer is made for them.
constexpr std::uint64_t kMaxChunkBytes = 64ull * 1024 * 1024;

// Shared by the I/O callbacks and the error handler, which both get a pointer to it. It borrows
// the input bytes and must outlive the TIFF handle.
struct MemFile {
    const std::uint8_t* data;
    std::uint64_t size;
    std::uint64_t pos;
    char message[256];
};

// Returns a short count at the end of the data: with size 100 and pos 90, a request for 20 copies
// 10. The pos test comes first because memSeek may leave pos past the end, where size - pos would
// wrap to a huge number.
tmsize_t memRead(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemFile*>(h);
    if (n <= 0 || f->pos >= f->size) return 0;
    std::uint64_t take = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), f->size - f->pos);
    std::memcpy(buf, f->data + f->pos, take);
    f->pos += take;
    return static_cast<tmsize_t>(take);
}
tmsize_t memWrite(thandle_t, void*, tmsize_t) {
    return 0;
}
toff_t memSeek(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemFile*>(h);
    std::uint64_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    // Backward relative seeks arrive as wrapped unsigned offsets; a position past the end just makes
    // later reads return nothing.
    f->pos = base + off;
    return f->pos;
}
int memClose(thandle_t) {
    return 0;
}
toff_t memSize(thandle_t h) {
    return static_cast<MemFile*>(h)->size;
}
// Returning 0 tells libtiff that no mapping is available, so it fetches data through memRead.
int memMap(thandle_t, void**, toff_t*) {
    return 0;
}
void memUnmap(thandle_t, void*, toff_t) {}

// An empty message marks the slot as free, so later errors don't overwrite the first one;
// vsnprintf cuts long text to fit and terminates it.
int keepFirstError(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
    auto* f = static_cast<MemFile*>(user);
    if (f && f->message[0] == 0) std::vsnprintf(f->message, sizeof f->message, fmt, ap);
    return 1; // handled: nothing reaches the process-wide handlers
}
int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Closes the handle on every return path of decodeTiffFloat once the open has succeeded.
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

// Largest expansion of each accepted compression; bounds the pixels a small file can claim.
std::uint64_t maxExpansion(std::uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    // A two-byte run yields at most 128 bytes, hence 64.
    case COMPRESSION_PACKBITS:
        return 64;
    case COMPRESSION_LZW:
        return 2048;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return 1032;
    // Zero doubles as "not accepted"; the caller must test for it before using the result as a
    // factor.
    default:
        return 0;
    }
}

} // namespace

Result<Image> decodeTiffFloat(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
    // Declared before tif so that it is destroyed after it: closing the handle still goes through
    // the callbacks.
    MemFile file{bytes.data(), bytes.size(), 0, {}};
    // Adds libtiff's own message in brackets when one was recorded, so the caller sees both the
    // failed step and its cause.
    auto fail = [&](std::string_view what) {
        std::string why(what);
        if (file.message[0]) why += std::string(" (") + file.message + ")";
        return detail::decodeError(options, "TIFF", why);
    };
    if (bytes.size() < 8) return fail("not a TIFF file");

    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts) return fail("out of memory");
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxTiffAlloc);
    TIFFOpenOptionsSetErrorHandlerExtR(opts, keepFirstError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, ignoreWarning, &file);
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt(
        "in-memory", "r", &file, memRead, memWrite, memSeek, memClose, memSize, memMap, memUnmap, opts));
    // The open call has taken what it needs from the options, so they are freed here whether or
    // not it succeeded.
    TIFFOpenOptionsFree(opts);
    if (!tif) return fail("not a readable TIFF file");
    TIFF* t = tif.get();

    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height))
        return fail("no image size");
    std::uint16_t spp = 1, bps = 1, sampleFormat = SAMPLEFORMAT_UINT, compression = COMPRESSION_NONE;
    // Absent tags take the TIFF defaults. A file without BitsPerSample counts as 1 bit and one
    // without SampleFormat as unsigned integer, so both are refused below.
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    if (spp != 1 || bps != 32 || sampleFormat != SAMPLEFORMAT_IEEEFP)
        return fail("not a single-band 32-bit float picture");
    if (Status size = detail::checkImageSize(width, height, bytesPerPixel(PixelFormat::R32F), options); !size)
        return fail(size.error().message);
    const std::uint64_t expansion = maxExpansion(compression);
    if (expansion == 0) return fail("unsupported compression " + std::to_string(compression));

    const bool tiled = TIFFIsTiled(t) != 0;
    std::uint32_t tileW = 0, tileH = 0, rowsPerStrip = 0;
    if (tiled) {
        if (!TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileW) || !TIFFGetField(t, TIFFTAG_TILELENGTH, &tileH) ||
            tileW == 0 || tileH == 0 || tileW > 65536 || tileH > 65536)
            return fail("invalid tile size");
    } else {
        // The default is the largest 32-bit value, meaning one strip for the whole picture.
        // Clamping it to the height makes chunkBytes the real size: 1000 x 600 without the tag
        // gives 600 rows and 2,400,000 bytes.
        TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        if (rowsPerStrip == 0) return fail("invalid rows per strip");
        if (rowsPerStrip > height) rowsPerStrip = height;
    }
    // Computed in 64 bits, since the largest tile allowed above, 65536 x 65536 x 4 bytes, doesn't
    // fit in 32.
    const std::uint64_t chunkBytes =
        tiled ? std::uint64_t{tileW} * tileH * 4 : std::uint64_t{width} * rowsPerStrip * 4;
    if (chunkBytes > kMaxChunkBytes) return fail("strip or tile too large");
    // Rounds up so that partial chunks at the edges count. A 1000 x 600 picture in 256 x 256 tiles
    // needs 4 x 3 = 12; in strips of 256 rows it needs 3.
    const std::uint64_t expectChunks =
        tiled ? std::uint64_t{(width + tileW - 1) / tileW} * ((height + tileH - 1) / tileH)
              : (std::uint64_t{height} + rowsPerStrip - 1) / rowsPerStrip;
    const std::uint32_t chunks = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    // The read loops derive each chunk's place from its number, so the file's count has to agree
    // with this geometry.
    if (chunks != expectChunks) return fail("strip or tile count does not match the picture size");
    // The chunk buffer holds chunkBytes, so libtiff's own idea of a decoded chunk must not exceed
    // that.
    if (static_cast<std::uint64_t>(tiled ? TIFFTileSize64(t) : TIFFStripSize64(t)) > chunkBytes)
        return fail("unexpected strip or tile layout");

    // Every chunk must lie inside the file, and the file must be able to hold the pixels it claims.
    std::uint64_t storedBytes = 0;
    for (std::uint32_t i = 0; i < chunks; ++i) {
        int err = 0;
        std::uint64_t off = TIFFGetStrileOffsetWithErr(t, i, &err);
        if (err) return fail("missing strip offsets");
        std::uint64_t count = TIFFGetStrileByteCountWithErr(t, i, &err);
        if (err) return fail("missing strip byte counts");
        // Testing the offset first keeps the subtraction from wrapping, and subtracting avoids an
        // overflow in off + count. In a 1000-byte file, offset 900 with count 200 fails because
        // only 100 bytes remain.
        if (off > file.size || count > file.size - off) return fail("a strip or tile lies outside the file");
        storedBytes += count;
    }
    // A 1000 x 1000 picture is 4,000,000 raw bytes: Deflate needs at least 3876 stored bytes for
    // it, uncompressed data all 4,000,000. This runs before the pixels are allocated.
    const std::uint64_t rawBytes = std::uint64_t{width} * height * 4;
    if (rawBytes > storedBytes * expansion) return fail("the file is too small for the size it claims");

    Image img(static_cast<int>(width), static_cast<int>(height), PixelFormat::R32F);
    // One buffer serves all chunks in turn.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(chunkBytes));
    if (tiled) {
        std::uint32_t index = 0;
        // Tiles are numbered left to right, then top to bottom, so index advances with the inner
        // loop.
        for (std::uint32_t ty = 0; ty < height; ty += tileH)
            for (std::uint32_t tx = 0; tx < width; tx += tileW, ++index) {
                if (TIFFReadEncodedTile(t, index, chunk.data(), static_cast<tmsize_t>(chunk.size())) < 0)
                    return fail("corrupt tile data");
                // Edge tiles are stored at full size, and only the part inside the picture is
                // copied. With width 1000 and 256-wide tiles, the last column starts at 768 and
                // keeps 232 pixels, while the source rows stay 256 pixels apart.
                const std::uint32_t w = std::min(tileW, width - tx), h = std::min(tileH, height - ty);
                for (std::uint32_t r = 0; r < h; ++r)
                    std::memcpy(img.row(static_cast<int>(ty + r)) + std::size_t{tx} * 4,
                                chunk.data() + std::size_t{r} * tileW * 4, std::size_t{w} * 4);
            }
    } else {
        for (std::uint32_t s = 0; s < chunks; ++s) {
            const std::uint32_t row0 = s * rowsPerStrip;
            // The last strip may be shorter: height 600 with 256 rows per strip leaves 88 rows
            // from row 512.
            const std::uint32_t rows = std::min(rowsPerStrip, height - row0);
            const tmsize_t want = static_cast<tmsize_t>(std::size_t{rows} * width * 4);
            tmsize_t got = TIFFReadEncodedStrip(t, s, chunk.data(), want);
            if (got < want) return fail("corrupt or truncated strip data");
            // Strips span the full width, so one copy fills several rows; this relies on the image
            // storing its rows without padding.
            std::memcpy(img.row(static_cast<int>(row0)), chunk.data(), static_cast<std::size_t>(want));
        }
    }
    return img;
}

} // namespace plat
