#pragma once
// An OpenGL 3.3 core context on EGL without any display server (Mesa's surfaceless platform, else an
// EGL device), drawing into an offscreen framebuffer with colour and depth. For headless runs,
// screenshots and render tests. Main thread only; one context current per thread.
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderTarget.h"

#include <memory>
#include <string>

namespace plat {

class HeadlessTarget final : public RenderTarget {
public:
    // Fails, saying why, where the machine offers no such context.
    static Result<std::unique_ptr<HeadlessTarget>> create(int width, int height);
    ~HeadlessTarget() override;

    void makeCurrent() override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    GlRenderBackend& backend() override { return *backend_; }
    // Re-makes the framebuffer; the attached world's screen follows.
    bool resize(int width, int height);
    // GL_RENDERER of the context ("llvmpipe ..." on Mesa's software rasteriser).
    const std::string& rendererName() const { return renderer_; }

    // Frames advance by options.fixedDeltaTime, or 1/60 s when unset, so runs repeat exactly; the
    // world's target frame rate does not pace them, the driver does: a frame starts once the one
    // before the last is drawn, so queued draws never pile up in memory.
    int run(World& world, const RunOptions& options) override;

private:
    HeadlessTarget() = default;
    Status makeFramebuffer();

    struct Egl;
    std::unique_ptr<Egl> egl_;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    std::string renderer_;
    std::unique_ptr<GlRenderBackend> backend_;
};

} // namespace plat
