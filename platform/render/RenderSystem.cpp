/*
 * Keeps one render system per world in a map, counted by its users: each registered camera, each
 * registered renderer and an attached backend. The first acquire creates it and hooks cull and
 * render into the world's frame; the last release frees it, or leaves that to PassGuard when a
 * pass is running. cull only sets visibility flags. render tests the renderers again for each
 * camera, sorts them into items_ and hands the backend one pass per camera.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <unordered_map>

namespace plat {
namespace {
// Held by unique_ptr so that a system keeps its address when the map rehashes; its frame hooks
// capture that address.
std::unordered_map<World*, std::unique_ptr<RenderSystem>>& systems() {
    static std::unordered_map<World*, std::unique_ptr<RenderSystem>> s;
    return s;
}
// Set while a pass runs, so a render system whose last user goes mid-pass is freed afterwards.
RenderSystem* gBusy = nullptr;
// Raised by release and acted on by PassGuard's destructor.
bool gFreeAfterPass = false;

// Must be the first local of a pass: it is then destroyed last, and nothing touches the system
// after the erase. Passes must not nest, since an inner guard would clear gBusy while the outer
// pass still runs.
struct PassGuard {
    RenderSystem* rs;
    World* world;
    explicit PassGuard(RenderSystem* r, World* w) : rs(r), world(w) { gBusy = r; }
    ~PassGuard() {
        gBusy = nullptr;
        if (gFreeAfterPass) {
            gFreeAfterPass = false;
            systems().erase(world);
        }
    }
};
} // namespace

RenderSystem::RenderSystem(World& world) : world_(world) {
    cullHook_ = world_.addFrameHook(FramePhase::Culling, [this] { cull(); });
    renderHook_ = world_.addFrameHook(FramePhase::Render, [this] { render(); });
    errorMaterial_ = std::make_shared<Material>(Shader::errorShader());
}

RenderSystem::~RenderSystem() {
    // The hooks capture this, so they have to go with the system, and the world must still be
    // alive here.
    world_.removeFrameHook(cullHook_);
    world_.removeFrameHook(renderHook_);
}

RenderSystem* RenderSystem::find(World& world) {
    auto& s = systems();
    auto it = s.find(&world);
    return it == s.end() ? nullptr : it->second.get();
}

// Counts one user per call, so each call needs exactly one matching release.
RenderSystem& RenderSystem::acquire(World& world) {
    auto& slot = systems()[&world];
    if (!slot) slot = std::make_unique<RenderSystem>(world);
    ++slot->users_;
    return *slot;
}

void RenderSystem::release(World& world) {
    auto& s = systems();
    auto it = s.find(&world);
    if (it == s.end()) return;
    if (--it->second->users_ > 0) return;
    // The running pass still uses this system's members, so freeing waits until the pass ends.
    if (gBusy == it->second.get()) {
        gFreeAfterPass = true;
        return;
    }
    s.erase(it);
}

void RenderSystem::attachBackend(World& world, RenderBackend& backend) {
    RenderSystem* rs = find(world);
    if (rs && rs->backend_) {
        // Swapping backends keeps the one user already counted, so a single detachBackend balances
        // any number of attaches.
        rs->backend_ = &backend;
        return;
    }
    acquire(world).backend_ = &backend;
}

void RenderSystem::detachBackend(World& world) {
    RenderSystem* rs = find(world);
    if (!rs || !rs->backend_) return;
    // Cleared before release, which may free the system. A null backend also makes a second detach
    // do nothing, so the count drops once.
    rs->backend_ = nullptr;
    release(world);
}

void RenderSystem::registerCamera(Camera& c) {
    // The flag keeps a repeated call from counting the camera twice.
    if (c.registered_) return;
    RenderSystem& rs = acquire(c.world());
    c.creationIndex_ = rs.nextCameraIndex_++;
    c.registered_ = true;
    rs.cameras_.push_back(&c);
}

void RenderSystem::unregisterCamera(Camera& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    if (RenderSystem* rs = find(c.world())) {
        // Taken off the list before release, as rs may be gone after it.
        std::erase(rs->cameras_, &c);
        release(c.world());
    }
}

void RenderSystem::registerRenderer(Renderer& r) {
    if (r.registered_) return;
    RenderSystem& rs = acquire(r.world());
    r.registered_ = true;
    r.slot_ = rs.renderers_.size();
    rs.renderers_.push_back(&r);
}

void RenderSystem::unregisterRenderer(Renderer& r) {
    if (!r.registered_) return;
    r.registered_ = false;
    r.visible_ = false;
    RenderSystem* rs = find(r.world());
    if (!rs) return;
    auto& list = rs->renderers_;
    if (r.slot_ < list.size() && list[r.slot_] == &r) {
        // Constant-time removal: the last renderer fills the gap and learns its new slot. Removing
        // A from [A, B, C] leaves [C, B] with C in slot 0, so the list does not keep registration
        // order.
        list[r.slot_] = list.back();
        list[r.slot_]->slot_ = r.slot_;
        list.pop_back();
    }
    release(r.world());
}

// Returns a list of its own, so cameras registered or removed by a pre-render callback don't
// disturb the loop in render.
std::vector<Camera*> RenderSystem::camerasInDrawOrder() const {
    std::vector<Camera*> out;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        // Pictures first, so that what draws to the frame may use them.
        const bool ta = a->targetTexture() != nullptr, tb = b->targetTexture() != nullptr;
        if (ta != tb) return ta;
        if (a->depth() != b->depth()) return a->depth() < b->depth();
        // Creation order settles equal depths, so the drawing order stays the same from frame to
        // frame.
        return a->creationIndex() < b->creationIndex();
    });
    return out;
}

void RenderSystem::cull() {
    PassGuard guard(this, &world_);
    // Cleared before the early return below, so with no enabled camera everything reads as not
    // visible.
    for (Renderer* r : renderers_)
        r->visible_ = false;
    visibleCount_ = 0;
    const std::vector<Camera*> cams = camerasInDrawOrder();
    if (cams.empty()) return;
    // Mask and frustum are worked out once per camera, not again for every renderer.
    std::vector<std::pair<LayerMask, Frustum>> views;
    views.reserve(cams.size());
    for (Camera* c : cams)
        views.emplace_back(c->cullingMask(), c->frustum());
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled() || !r->drawnMesh()) continue;
        const LayerMask bit = layerBit(r->sceneObject().layer());
        const Bounds b = r->bounds();
        for (auto& [mask, frustum] : views)
            if ((mask & bit) && frustum.intersects(b)) {
                r->visible_ = true;
                ++visibleCount_;
                // One camera is enough: a renderer seen by several counts once in visibleCount_.
                break;
            }
    }
}

void RenderSystem::render() {
    PassGuard guard(this, &world_);
    const std::vector<Camera*> cams = camerasInDrawOrder();
    const Screen& screen = world_.screen();
    if (backend_) backend_->beginFrame(screen.width, screen.height);
    lastDrawCount_ = 0;
    for (Camera* cam : cams) {
        // The pre-render callback may destroy the camera, so the handle is checked after it and
        // again before the effect runs.
        Handle<Component> alive(cam);
        world_.dispatchPreRender(*cam);
        // Callbacks run even without a backend. The pass reads the camera only after them, so what
        // they change takes effect this frame.
        if (!alive || !cam->isActiveAndEnabled() || !backend_) continue;

        CameraPass pass;
        pass.camera = cam;
        pass.view = cam->worldToCameraMatrix();
        pass.projection = cam->projectionMatrix();
        pass.position = cam->transform().position();
        const Rect pr = cam->pixelRect();
        // Adding a half before the cast rounds to the nearest pixel: 99.6 becomes 100, 33.3
        // becomes 33.
        pass.x = static_cast<int>(pr.x + 0.5f);
        pass.y = static_cast<int>(pr.y + 0.5f);
        pass.width = static_cast<int>(pr.width + 0.5f);
        pass.height = static_cast<int>(pr.height + 0.5f);
        pass.clear = cam->clearFlags();
        pass.background = cam->backgroundColor();
        pass.wireframe = cam->wireframe();
        // Owns the sky for the length of the pass, since pass.sky is a bare pointer.
        std::shared_ptr<Material> sky =
            cam->clearFlags() == CameraClearFlags::Skybox ? RenderSettings::skybox() : nullptr;
        pass.sky = sky.get();
        pass.time = static_cast<float>(world_.time().time); // shaders take float seconds
        pass.deltaTime = world_.time().deltaTime;
        pass.target = cam->targetTexture().get();

        // A full-screen effect on the camera: the camera draws into a picture of its own, handed to
        // the effect, which draws it on.
        ImageEffect* effect = nullptr;
        for (Component* c : cam->sceneObject().getComponents<Component>())
            if (auto* e = dynamic_cast<ImageEffect*>(c); e && c->isActiveAndEnabled()) {
                effect = e;
                // Only the first enabled effect on the object is used.
                break;
            }
        std::shared_ptr<RenderTexture> source;
        if (effect) {
            // The picture is kept between frames and made anew when the viewport size changes.
            auto& slot = effectSources_[cam];
            if (!slot || slot->width() != pass.width || slot->height() != pass.height)
                slot = std::make_shared<RenderTexture>(std::max(pass.width, 1), std::max(pass.height, 1), 24,
                                                       RenderTextureFormat::ARGB32);
            source = slot;
            // These modes draw over what is already there, which the camera's own picture lacks,
            // so the frame so far is copied in first.
            if (pass.clear == CameraClearFlags::DepthOnly || pass.clear == CameraClearFlags::Nothing)
                backend_->copyFrameInto(*source);
            pass.target = source.get();
            // The picture is only as large as the viewport, so drawing starts at its corner.
            pass.x = pass.y = 0;
        }

        const Frustum frustum = Frustum::fromMatrix(pass.projection * pass.view);
        const LayerMask mask = cam->cullingMask();
        items_.clear();
        for (Renderer* r : renderers_) {
            const Mesh* mesh = r->drawnMesh();
            if (!mesh || !r->isActiveAndEnabled() || !(mask & layerBit(r->sceneObject().layer()))) continue;
            const Bounds b = r->bounds();
            if (!frustum.intersects(b)) continue;
            DrawItem item;
            item.renderer = r;
            item.mesh = mesh;
            item.material = r->sharedMaterial() ? r->sharedMaterial().get() : errorMaterial_.get();
            item.objectToWorld = r->transform().localToWorldMatrix();
            item.queue = item.material->renderQueue();
            item.distance = glm::length(b.center - pass.position);
            items_.push_back(item);
        }
        // Opaque queues front to back grouped by shader; transparent ones back to front.
        std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            // From queue 2500 up, farther items come first so nearer ones blend over them. Below
            // that, the shader outranks distance: shader 1 at distance 9 precedes shader 2 at
            // distance 3.
            if (a.queue >= 2500) return a.distance > b.distance;
            const auto sa = a.material->shader()->id(), sb = b.material->shader()->id();
            if (sa != sb) return sa < sb;
            return a.distance < b.distance;
        });
        // Summed over the cameras, so a renderer drawn by two of them counts twice here.
        lastDrawCount_ += items_.size();
        if (pass.target) pass.target->countDraw();
        backend_->renderCamera(pass, items_);
        if (effect && alive) {
            if (cam->depthTextureMode())
                Shader::setGlobalTexture("_CameraDepthTexture", source->depthBuffer());
            effect->onRenderImage(source, cam->targetTexture().get());
        }
    }
    // Effects of cameras that went.
    std::erase_if(effectSources_, [&cams](const auto& kv) {
        // Compares addresses only, so keys of destroyed cameras are never followed. A camera
        // merely disabled loses its picture too.
        return std::find(cams.begin(), cams.end(), kv.first) == cams.end();
    });
    if (backend_) backend_->endFrame();
}

} // namespace plat
