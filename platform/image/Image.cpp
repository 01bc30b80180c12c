/*
 * Lays out pictures in memory and converts single pixels or whole pictures to RGBA. Pixel access
 * does not check coordinates or the size of the buffer: callers keep x and y inside the picture
 * and pixels at its full length.
 */
#include "platform/image/Image.h"

#include <cstring>

namespace plat {

std::size_t bytesPerPixel(PixelFormat f) {
    switch (f) {
    case PixelFormat::Gray8:
        return 1;
    case PixelFormat::RGB8:
        return 3;
    case PixelFormat::RGBA8:
        return 4;
    case PixelFormat::R32F:
        return 4;
    }
    // Reached only by a value outside the enumerators, which all return above.
    return 4;
}

// Differs from the byte count for R32F, where one channel takes four bytes.
int channelCount(PixelFormat f) {
    switch (f) {
    case PixelFormat::Gray8:
        return 1;
    case PixelFormat::RGB8:
        return 3;
    case PixelFormat::RGBA8:
        return 4;
    case PixelFormat::R32F:
        return 1;
    }
    return 4;
}

// A negative side becomes 0, giving an empty picture. The product is taken in size_t because 50000
// x 50000 would already overflow an int.
Image::Image(int w, int h, PixelFormat f) : width(w < 0 ? 0 : w), height(h < 0 ? 0 : h), format(f) {
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel(f), 0);
}

float Image::floatAt(int x, int y) const {
    float v;
    // Copied bytewise, since reading a float through a pointer into a byte buffer would break
    // aliasing rules.
    std::memcpy(&v, row(y) + static_cast<std::size_t>(x) * 4, 4);
    return v;
}

void Image::setFloat(int x, int y, float v) {
    std::memcpy(row(y) + static_cast<std::size_t>(x) * 4, &v, 4);
}

std::uint32_t Image::rgbaAt(int x, int y) const {
    const std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * bytesPerPixel(format);
    // Alpha starts opaque for formats without it: an RGB8 pixel of 16, 32, 48 gives 0x102030FF.
    // R32F has no such reading and returns 0.
    std::uint32_t r = 0, g = 0, b = 0, a = 255;
    switch (format) {
    case PixelFormat::Gray8:
        r = g = b = p[0];
        break;
    case PixelFormat::RGB8:
        r = p[0], g = p[1], b = p[2];
        break;
    case PixelFormat::RGBA8:
        r = p[0], g = p[1], b = p[2], a = p[3];
        break;
    case PixelFormat::R32F:
        return 0;
    }
    return (r << 24) | (g << 16) | (b << 8) | a;
}

Image toRGBA8(const Image& src) {
    if (src.format == PixelFormat::RGBA8) return src;
    if (src.format == PixelFormat::R32F || src.empty()) return {};
    Image out(src.width, src.height, PixelFormat::RGBA8);
    const std::size_t n = static_cast<std::size_t>(src.width) * static_cast<std::size_t>(src.height);
    const std::uint8_t* s = src.pixels.data();
    std::uint8_t* d = out.pixels.data();
    // The source advances one byte for grey or three for RGB, while the target always advances
    // four.
    for (std::size_t i = 0; i < n; ++i, d += 4) {
        if (src.format == PixelFormat::Gray8) {
            d[0] = d[1] = d[2] = *s++;
        } else {
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
            s += 3;
        }
        d[3] = 255;
    }
    return out;
}

} // namespace plat
