#pragma once
// A 2D texture with CPU pixels (RGBA8 or R32F) and a GPU copy made lazily at its first draw. Pixel
// rows run bottom to top (row 0 is v = 0), as texture coordinates do; fromImage flips a top-down
// picture accordingly. Changes to the pixels reach the GPU after apply(). Main thread only.
#include "platform/core/Result.h"
#include "platform/image/Image.h"
#include "platform/math/MathTypes.h"
#include "platform/render/GpuResource.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plat {

enum class TextureFormat { RGBA8, R32F };
enum class FilterMode { Point, Bilinear, Trilinear }; // trilinear uses mipmaps
enum class WrapMode { Clamp, Repeat };

class Texture {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // RGBA8 pictures (Gray8 and RGB8 are expanded) or R32F ones; null for an empty picture.
    static std::shared_ptr<Texture> fromImage(const Image& image, std::string name = {});
    virtual ~Texture();

    // Textures alive (created and not destroyed) in the process.
    static std::int64_t liveCount();

    std::string name;
    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    std::size_t bytesPerPixel() const { return 4; } // both formats

    FilterMode filterMode() const { return filter_; }
    void setFilterMode(FilterMode f) { filter_ = f; }
    WrapMode wrapMode() const { return wrap_; }
    void setWrapMode(WrapMode w) { wrap_ = w; }

    // Empty once the texture is no longer readable or destroyed.
    std::span<std::uint8_t> pixels() { return pixels_; }
    std::span<const std::uint8_t> pixels() const { return pixels_; }
    // Replaces all pixels; false (nothing changed) when the size does not match or not readable.
    bool setPixels(std::span<const std::uint8_t> bytes);
    // (x, y) from the bottom-left; R32F textures use and give the red channel only.
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color& c);
    // The pixels as a top-down picture (screenshots of render targets, tests).
    Image toImage() const;

    // Copies width x height pixels at (x, y), counted from the bottom-left, of the current render
    // target (RenderTexture::active(), or the frame's target when none) to (destX, destY) of this
    // texture, alpha included; apply() sends them to the GPU. Reads through the render backend of
    // the current world. Fails, changing nothing, without a GPU backend, for an R32F or unreadable
    // texture, or when the area lies outside the source or this texture.
    Status readPixels(int x, int y, int width, int height, int destX, int destY);

    // Sends the current pixels to the GPU at the next draw; makeNoLongerReadable drops the CPU copy
    // after that upload.
    void apply(bool makeNoLongerReadable = false);
    bool isReadable() const { return readable_; }

    // Frees the GPU copy; the next draw uploads again while the CPU pixels are kept.
    void releaseGpu();
    // Frees pixels and GPU copy for good; references then see a dead texture, drawn as white.
    void destroy();
    bool alive() const { return alive_; }

    std::uint64_t version() const { return version_; }

    // ---- backend use
    std::span<const std::uint8_t> pixelData() const { return pixels_; }
    GpuResource* gpuResource() const { return gpu_.get(); }
    void setGpuResource(std::unique_ptr<GpuResource> r) const { gpu_ = std::move(r); }
    void uploaded() const;

protected:
    // A texture whose pixels live on the GPU only (render textures): no CPU copy, not readable.
    struct GpuOnly {};
    Texture(int width, int height, GpuOnly);

private:
    int width_, height_;
    TextureFormat format_;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Repeat;
    std::vector<std::uint8_t> pixels_;
    bool readable_ = true;
    bool alive_ = true;
    mutable bool dropAfterUpload_ = false;
    std::uint64_t version_ = 1;
    mutable std::unique_ptr<GpuResource> gpu_;
};

} // namespace plat
