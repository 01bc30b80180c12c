#pragma once
// The per-world drawing machinery: the registries of cameras and renderers, CPU culling and the
// camera passes. It exists while the world holds a camera or renderer, or a backend is attached.
//
// Each frame of World::step:
//   FramePhase::Culling  every renderer's isVisible() is set from the enabled cameras' frusta (no GPU
//                        needed; this runs with or without a backend).
//   FramePhase::Render   for each enabled camera, lowest depth first: World::dispatchPreRender(camera),
//                        then, with a backend attached, its pass (clear, sky, opaque front to back by
//                        queue, transparent back to front).
//   FramePhase::UI       hooks added to the world run next. With a GPU backend the GL context is still
//                        current there and the target framebuffer bound with a full-size viewport, so
//                        a UI pass draws over the scene into the same target. Screenshots are read
//                        after World::step returns (HeadlessTarget, AppWindow), so they include the UI.
// Main thread only.
#include "platform/core/World.h"
#include "platform/render/RenderBackend.h"

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace plat {

class Camera;
class Material;
class Renderer;
class RenderTexture;

class RenderSystem {
public:
    // The world's render system, or null when it has none yet.
    static RenderSystem* find(World& world);

    // Draws the world's cameras through `backend` (not owned) from the next frame on, until
    // detached. Detach before the world or the backend goes.
    static void attachBackend(World& world, RenderBackend& backend);
    static void detachBackend(World& world);
    RenderBackend* backend() const { return backend_; }

    // Enabled cameras on active objects, in drawing order.
    std::vector<Camera*> camerasInDrawOrder() const;
    const std::vector<Renderer*>& renderers() const { return renderers_; }

    // What the last culling and render passes saw (tests, statistics).
    std::size_t visibleCount() const { return visibleCount_; }
    std::size_t lastDrawCount() const { return lastDrawCount_; }

    // Run by the frame hooks; public for tools that render outside World::step.
    void cull();
    void render();

    // ---- registration (Camera and Renderer call these)
    static void registerCamera(Camera& c);
    static void unregisterCamera(Camera& c);
    static void registerRenderer(Renderer& r);
    static void unregisterRenderer(Renderer& r);

    explicit RenderSystem(World& world);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

private:
    static RenderSystem& acquire(World& world);
    static void release(World& world);

    World& world_;
    int users_ = 0;
    World::HookId cullHook_ = 0, renderHook_ = 0;
    RenderBackend* backend_ = nullptr;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<DrawItem> items_;
    std::vector<Bounds> worldBounds_;
    std::size_t visibleCount_ = 0;
    std::size_t lastDrawCount_ = 0;
    std::uint64_t nextCameraIndex_ = 0;
    std::shared_ptr<Material> errorMaterial_;
    std::map<const Camera*, std::shared_ptr<RenderTexture>> effectSources_; // what effect cameras draw into

    friend class Camera;
};

} // namespace plat
