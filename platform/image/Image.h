#pragma once
// A decoded picture in memory: rows top to bottom, pixels tightly packed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class PixelFormat {
    Gray8, // one byte per pixel
    RGB8,  // three bytes per pixel
    RGBA8, // four bytes per pixel
    R32F,  // one native-endian float per pixel
};

std::size_t bytesPerPixel(PixelFormat f);
int channelCount(PixelFormat f);

struct Image {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::RGBA8;
    std::vector<std::uint8_t> pixels; // width * height * bytesPerPixel(format) bytes, row 0 at the top

    Image() = default;
    Image(int w, int h, PixelFormat f);

    bool empty() const { return width <= 0 || height <= 0; }
    std::size_t rowBytes() const { return static_cast<std::size_t>(width) * bytesPerPixel(format); }
    std::uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * rowBytes(); }
    const std::uint8_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * rowBytes(); }
    // R32F only.
    float floatAt(int x, int y) const;
    void setFloat(int x, int y, float v);
    // 8-bit formats: the pixel as RGBA (gray repeated, opaque alpha where the format has none).
    std::uint32_t rgbaAt(int x, int y) const; // 0xRRGGBBAA
};

// The same picture as RGBA8 (8-bit formats only; R32F gives an empty image).
Image toRGBA8(const Image& src);

} // namespace plat
