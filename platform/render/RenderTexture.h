#pragma once
// A texture that cameras draw into and shaders sample: its pixels live on the GPU only. Colour
// formats: 32-bit RGBA (ARGB32), 16-bit RGB565, or none (Depth: a depth picture that shaders read
// as its red channel, 0 near to 1 far). depthBits 0 or 24 (Depth pictures always have 24).
// The GPU copy is made at first use and freed by release() (made again at the next use).
// Main thread only.
#include "platform/render/Texture.h"

#include <memory>

namespace plat {

enum class RenderTextureFormat { ARGB32, RGB565, Depth };

class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, int depthBits, RenderTextureFormat format);
    ~RenderTexture() override;

    // Render textures alive in the process.
    static std::int64_t liveCount();

    // The current render target of pixel reads (Texture::readPixels); null stands for the frame's
    // target. A render texture destroyed while current leaves null behind, never a dangling target.
    static RenderTexture* active();
    static void setActive(RenderTexture* target);

    RenderTextureFormat colorFormat() const { return format_; }
    int depthBits() const { return depthBits_; }
    bool hasColor() const { return format_ != RenderTextureFormat::Depth; }
    bool hasDepth() const { return depthBits_ > 0; }

    // The depth buffer as a texture to sample (a colour texture with depth only; null without one).
    const std::shared_ptr<Texture>& depthBuffer();

    // Frees the GPU copy now.
    void release();
    // How often a camera or a blit drew into it (tests).
    std::uint64_t drawCount() const { return drawCount_; }
    void countDraw() { ++drawCount_; }

private:
    RenderTextureFormat format_;
    int depthBits_;
    std::uint64_t drawCount_ = 0;
    std::shared_ptr<Texture> depthView_;
};

// The depth buffer of a render texture seen as a texture (RenderTexture::depthBuffer).
class RenderTextureDepth final : public Texture {
public:
    explicit RenderTextureDepth(RenderTexture& owner);
    RenderTexture* owner() const { return owner_; }

private:
    friend class RenderTexture;
    RenderTexture* owner_;
};

} // namespace plat
