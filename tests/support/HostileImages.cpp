/*
 * Builds small image files in memory whose headers announce whatever size or length the caller
 * asks for. One path has libpng encode a real picture, another assembles a PNG by hand, and the
 * rest patch the size fields of a finished file passed by value. The PNG patches also recompute
 * the header checksum, so a decoder gets past it and meets the claimed size.
 */
#include "tests/support/HostileImages.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>

namespace vtest {
namespace {

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
        // applied without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void putBE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24), p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8), p[3] = static_cast<std::uint8_t>(v);
}

void append(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<ImageBytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Jumps back to the setjmp in writeOneBit, which then returns false; libpng requires that an error
// handler never returns.
[[noreturn]] void fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// The buffer and the row belong to the caller, so a jump out of libpng skips no destructor here.
bool writeOneBit(png_structp png, png_infop info, ImageBytes& out, std::uint32_t width, std::uint32_t height,
                 png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, append, nullptr);
    png_set_compression_level(png, 9);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y)
        png_write_row(png, row);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

ImageBytes oneBitPng(std::uint32_t width, std::uint32_t height) {
    ImageBytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Eight pixels to a byte, rounded up: a width of 10 needs (10 + 7) / 8 = 2 bytes. The same
    // zeroed row serves for the full height.
    std::vector<png_byte> row((width + 7) / 8, 0);
    const bool ok = info && writeOneBit(png, info, out, width, height, row.data());
    // Freed before the throw below, so a failed write leaks nothing.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok) throw std::runtime_error("cannot write the 1-bit PNG");
    return out;
}

ImageBytes pngWithLongTextChunk(std::uint32_t claimedLength) {
    ImageBytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::uint8_t ihdr[25] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    putBE32(ihdr + 8, 16);
    putBE32(ihdr + 12, 16);
    ihdr[16] = 8; // bit depth
    ihdr[17] = 6; // RGBA
    // The checksum covers the chunk type and its 13 data bytes, 4 + 13 = 17, but not the length.
    putBE32(ihdr + 21, crc32(ihdr + 4, 17));
    b.insert(b.end(), ihdr, ihdr + 25);
    std::uint8_t text[8] = {0, 0, 0, 0, 't', 'E', 'X', 't'};
    putBE32(text, claimedLength);
    b.insert(b.end(), text, text + 8);
    b.insert(b.end(), {'a', 'b', 'c'});
    return b;
}

// Expects IHDR right after the 8-byte signature: its type is at 12, width at 16, height at 20 and
// checksum at 29.
ImageBytes withPngSize(ImageBytes png, std::uint32_t width, std::uint32_t height) {
    putBE32(png.data() + 16, width);
    putBE32(png.data() + 20, height);
    putBE32(png.data() + 29, crc32(png.data() + 12, 17));
    return png;
}

ImageBytes withJpegSize(ImageBytes jpg, std::uint16_t width, std::uint16_t height) {
    // Looks for the first baseline (C0) or progressive (C2) frame marker; without one the file
    // comes back unchanged. Height precedes width, after the marker, a two-byte length and the
    // precision byte.
    for (std::size_t i = 2; i + 9 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
            jpg[i + 5] = static_cast<std::uint8_t>(height >> 8),
                    jpg[i + 6] = static_cast<std::uint8_t>(height);
            jpg[i + 7] = static_cast<std::uint8_t>(width >> 8), jpg[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    return jpg;
}

ImageBytes withWebpSize(ImageBytes webp, std::uint32_t width, std::uint32_t height) {
    // "RIFF" size "WEBP" "VP8L" size, then the signature byte 0x2F and 14 bits each of width - 1
    // and height - 1, little-endian.
    if (webp.size() < 25 || std::memcmp(webp.data() + 12, "VP8L", 4) != 0)
        throw std::runtime_error("not a lossless WebP");
    std::uint32_t bits = 0;
    std::memcpy(&bits, webp.data() + 21, 4);
    // The top four bits (alpha flag and version) stay. 16 x 16 stores 15 and 15 << 14; sizes above
    // 16384 wrap.
    bits = (bits & 0xF0000000u) | ((width - 1) & 0x3FFFu) | (((height - 1) & 0x3FFFu) << 14);
    std::memcpy(webp.data() + 21, &bits, 4);
    return webp;
}

} // namespace vtest
