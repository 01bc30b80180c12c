#pragma once
// What the render system hands a backend each frame, and the counters every backend keeps.
#include "platform/image/Image.h"
#include "platform/math/MathTypes.h"
#include "platform/render/Camera.h"

#include <cstdint>
#include <memory>
#include <span>

namespace plat {

class Material;
class Mesh;
class Renderer;
class RenderTexture;
class Texture;

struct CameraPass {
    const Camera* camera = nullptr;
    Matrix4x4 view{1.f};
    Matrix4x4 projection{1.f};
    Vector3 position{0, 0, 0};
    int x = 0, y = 0, width = 0, height = 0; // viewport in pixels of the target
    RenderTexture* target = nullptr;         // null: the frame's target
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background;
    const Material* sky = nullptr; // for Skybox clearing; null clears to the background colour
    bool wireframe = false;        // the items drawn as edges
    float time = 0, deltaTime = 0;
};

struct DrawItem {
    const Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    const Material* material = nullptr; // never null (the error material stands in)
    Matrix4x4 objectToWorld{1.f};
    int queue = 2000;
    float distance = 0; // from the camera, for sorting transparent items
};

// Totals since the backend was made (or since resetCounters), plus live GPU objects.
struct RenderStats {
    std::int64_t frames = 0;
    std::int64_t cameraPasses = 0;
    std::int64_t drawCalls = 0;
    std::int64_t skyDraws = 0;
    std::int64_t blits = 0;
    std::int64_t meshUploads = 0;
    std::int64_t textureUploads = 0;
    std::int64_t gpuMeshes = 0;   // live
    std::int64_t gpuTextures = 0; // live
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // One frame into a target of this size; passes follow, then endFrame.
    virtual void beginFrame(int width, int height) = 0;
    virtual void renderCamera(const CameraPass& pass, std::span<const DrawItem> items) = 0;
    // Leaves the target bound with a full-size viewport, for the UI pass that follows.
    virtual void endFrame() = 0;
    // A full-screen triangle through the material into `destination` (null: the frame's target).
    virtual void blit(RenderTexture* destination, const Material& material) = 0;
    // Copies the frame's picture so far into the colour of `target` (scaled to its size).
    virtual void copyFrameInto(RenderTexture& target) = 0;

    // Whether it draws on a GPU (the UI pass has nothing to do otherwise).
    virtual bool hasGpu() const = 0;
    // The target's pixels as a top-down RGBA8 picture; false without pixels to read.
    virtual bool readPixels(Image& out) = 0;
    // width x height pixels at (x, y) from the bottom-left of `source` (null: the frame's target) as
    // a top-down RGBA8 picture, alpha as stored; false without pixels to read or outside the source.
    virtual bool readTargetPixels(RenderTexture* source, int x, int y, int width, int height, Image& out);

    const RenderStats& stats() const { return *stats_; }
    void resetCounters();

protected:
    RenderBackend() : stats_(std::make_shared<RenderStats>()) {}
    // Shared with the GPU resources, which count themselves down when freed after the backend.
    std::shared_ptr<RenderStats> stats_;
};

} // namespace plat
