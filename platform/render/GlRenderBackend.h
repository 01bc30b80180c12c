#pragma once
// OpenGL 3.3 core backend (through libepoxy). It needs a current context, made by HeadlessTarget or
// AppWindow, and draws into the given framebuffer (0 is the window's). GPU copies of meshes and
// textures are made at their first draw and re-made when their version changes; copies freed while
// no context is current are deleted at the next frame. Main thread only.
#include "platform/core/Result.h"
#include "platform/render/RenderBackend.h"

#include <memory>
#include <string>

namespace plat {

class GlRenderBackend final : public RenderBackend {
public:
    // Call with the context current; it stays the context of this backend.
    explicit GlRenderBackend(unsigned framebuffer = 0);
    // Call with the context current (its own GL objects are deleted).
    ~GlRenderBackend() override;

    // Whether the current context is OpenGL 3.3 core or newer; the error says what is missing.
    static Status currentContextUsable();

    void setFramebuffer(unsigned framebuffer);
    unsigned framebuffer() const;

    void beginFrame(int width, int height) override;
    void renderCamera(const CameraPass& pass, std::span<const DrawItem> items) override;
    void endFrame() override;
    void blit(RenderTexture* destination, const Material& material) override;
    void copyFrameInto(RenderTexture& target) override;
    bool hasGpu() const override { return true; }
    // Opaque RGBA8, top row first, of the last frame's size.
    bool readPixels(Image& out) override;
    bool readTargetPixels(RenderTexture* source, int x, int y, int width, int height, Image& out) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace plat
