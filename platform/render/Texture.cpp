/*
 * Holds pixels on the CPU, bottom row first and 4 bytes each, and tracks whether they may still be
 * read, changed or dropped. Images come in and go out top row first, so those copies flip the
 * rows. Pixel edits change only the CPU bytes; apply() raises version_ to mark them as new, and
 * uploaded() frees the bytes when apply() asked for it. destroy() empties the object at once,
 * while shared pointers to it may remain.
 */
#include "platform/render/Texture.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"

#include <atomic>
#include <cstring>

namespace plat {
namespace {
std::atomic<std::int64_t> gLiveTextures{0};

// Clamped first, as casting a float far outside the byte range is undefined. Adding 0.5 rounds:
// 0.5 becomes 128, 1 becomes 255.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(clamp01(v) * 255.f + 0.5f);
}

// Byte offset of an RGBA pixel; the callers have checked that x and y lie inside.
std::size_t pixelOffset(int x, int y, int width) {
    // Widened before multiplying, so a large picture does not overflow int. x 1, y 2, width 4
    // gives (8 + 1) * 4 = 36.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}
} // namespace

Texture::Texture(int width, int height, TextureFormat format)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), format_(format) {
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    ++gLiveTextures;
}

// pixels_ stays empty here; readable_ being false keeps the pixel methods away from it.
Texture::Texture(int width, int height, GpuOnly)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), format_(TextureFormat::RGBA8),
      readable_(false) {
    ++gLiveTextures;
}

Texture::~Texture() {
    // destroy() has already counted this texture out when alive_ is false.
    if (alive_) --gLiveTextures;
}

std::int64_t Texture::liveCount() {
    return gLiveTextures.load();
}

std::shared_ptr<Texture> Texture::fromImage(const Image& image, std::string name) {
    if (image.empty()) return nullptr;
    std::shared_ptr<Texture> t;
    if (image.format == PixelFormat::R32F) {
        t = std::make_shared<Texture>(image.width, image.height, TextureFormat::R32F);
        // With height 3, texture row 0 takes image row 2.
        for (int y = 0; y < image.height; ++y)
            std::memcpy(t->pixels_.data() + static_cast<std::size_t>(y) * image.rowBytes(),
                        image.row(image.height - 1 - y), image.rowBytes());
    } else {
        Image rgba = toRGBA8(image);
        t = std::make_shared<Texture>(image.width, image.height, TextureFormat::RGBA8);
        for (int y = 0; y < image.height; ++y)
            std::memcpy(t->pixels_.data() + static_cast<std::size_t>(y) * rgba.rowBytes(),
                        rgba.row(image.height - 1 - y), rgba.rowBytes());
    }
    t->name = std::move(name);
    return t;
}

bool Texture::setPixels(std::span<const std::uint8_t> bytes) {
    if (!readable_ || bytes.size() != pixels_.size()) return false;
    std::memcpy(pixels_.data(), bytes.data(), bytes.size());
    return true;
}

Color Texture::getPixel(int x, int y) const {
    if (!readable_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const std::uint8_t* p = pixels_.data() + pixelOffset(x, y, width_);
    if (format_ == TextureFormat::R32F) {
        float v;
        std::memcpy(&v, p, 4);
        return {v, 0, 0, 1};
    }
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture::setPixel(int x, int y, const Color& c) {
    if (!readable_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixels_.data() + pixelOffset(x, y, width_);
    if (format_ == TextureFormat::R32F) {
        // Only red is kept, and without clamping, so values above 1 survive.
        std::memcpy(p, &c.r, 4);
        return;
    }
    p[0] = toByte(c.r), p[1] = toByte(c.g), p[2] = toByte(c.b), p[3] = toByte(c.a);
}

Image Texture::toImage() const {
    if (!readable_ || pixels_.empty()) return {};
    Image img(width_, height_, format_ == TextureFormat::R32F ? PixelFormat::R32F : PixelFormat::RGBA8);
    for (int y = 0; y < height_; ++y)
        std::memcpy(img.row(height_ - 1 - y), pixels_.data() + static_cast<std::size_t>(y) * img.rowBytes(),
                    img.rowBytes());
    return img;
}

Status Texture::readPixels(int x, int y, int width, int height, int destX, int destY) {
    if (!readable_ || format_ != TextureFormat::RGBA8) return fail("texture cannot take pixels", name);
    // Subtracting avoids the overflow that destX + width could cause, since destX is known not to
    // be negative by then. With width_ 64, destX 60 leaves 4, so a width of 8 is refused.
    if (width <= 0 || height <= 0 || destX < 0 || destY < 0 || width > width_ - destX ||
        height > height_ - destY)
        return fail("area " + std::to_string(width) + "x" + std::to_string(height) +
                        " does not fit the texture",
                    name);
    World* world = World::currentOrNull();
    RenderSystem* rs = world ? RenderSystem::find(*world) : nullptr;
    RenderBackend* backend = rs ? rs->backend() : nullptr;
    if (!backend || !backend->hasGpu()) return fail("no GPU render backend to read pixels from", name);
    Image img;
    // The returned size and format are checked too, because the row copies below rely on them.
    if (!backend->readTargetPixels(RenderTexture::active(), x, y, width, height, img) || img.width != width ||
        img.height != height || img.format != PixelFormat::RGBA8)
        return fail("the current render target has no such pixels to read", name);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int j = 0; j < height; ++j) // the picture runs top down, the texture bottom up
        std::memcpy(pixels_.data() + pixelOffset(destX, destY + j, width_), img.row(height - 1 - j),
                    rowBytes);
    return {};
}

// Once readable_ is false, a further call does nothing. The bytes stay until uploaded(), as the
// upload still needs them.
void Texture::apply(bool makeNoLongerReadable) {
    if (!alive_ || !readable_) return;
    ++version_;
    if (makeNoLongerReadable) {
        readable_ = false;
        dropAfterUpload_ = true;
    }
}

void Texture::uploaded() const {
    if (!dropAfterUpload_) return;
    dropAfterUpload_ = false;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(const_cast<Texture*>(this)->pixels_);
}

void Texture::releaseGpu() {
    if (!gpu_) return;
    gpu_.reset();
    // While dropAfterUpload_ is still set the bytes have not been dropped, so no warning is due.
    if (!readable_ && !dropAfterUpload_)
        logWarningF("Texture \"{}\": GPU copy released with no CPU pixels left; it draws as white now", name);
}

void Texture::destroy() {
    // Makes a second call do nothing, so the live count drops once.
    if (!alive_) return;
    alive_ = false;
    readable_ = false;
    dropAfterUpload_ = false;
    gpu_.reset();
    std::vector<std::uint8_t>().swap(pixels_);
    --gLiveTextures;
}

} // namespace plat
