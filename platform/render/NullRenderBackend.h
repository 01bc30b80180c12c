#pragma once
// A backend without a GPU, for tests: it "uploads" meshes and textures when their version changed,
// counts uploads, draws and camera passes, and keeps the last frame's draw list to inspect.
#include "platform/render/RenderBackend.h"

#include <vector>

namespace plat {

class NullRenderBackend final : public RenderBackend {
public:
    struct DrawRecord {
        const Camera* camera;
        const Renderer* renderer;
        const Mesh* mesh;
        const Material* material;
    };

    void beginFrame(int width, int height) override;
    void renderCamera(const CameraPass& pass, std::span<const DrawItem> items) override;
    void endFrame() override {}
    void blit(RenderTexture* destination, const Material& material) override;
    void copyFrameInto(RenderTexture& target) override;
    bool hasGpu() const override { return false; }
    bool readPixels(Image&) override { return false; }

    // Draws of the last frame, in order.
    const std::vector<DrawRecord>& lastFrame() const { return lastFrame_; }
    const std::vector<CameraPass>& lastPasses() const { return lastPasses_; }
    struct BlitRecord {
        RenderTexture* destination;
        const Material* material;
    };
    const std::vector<BlitRecord>& lastBlits() const { return lastBlits_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void useTexture(const Texture* t);

    std::vector<DrawRecord> lastFrame_;
    std::vector<CameraPass> lastPasses_;
    std::vector<BlitRecord> lastBlits_;
    int width_ = 0, height_ = 0;
};

} // namespace plat
