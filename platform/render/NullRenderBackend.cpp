/*
 * Stands in for a GPU by doing the bookkeeping of one. beginFrame empties the per-frame lists,
 * then renderCamera and blit refill them and raise the shared totals. For each item, renderCamera
 * makes sure the mesh has a current resource, brings the material's textures up to date through
 * useTexture, and records the draw. Resources hold the same stats object as the backend, so the
 * live counts follow their lifetimes.
 */
#include "platform/render/NullRenderBackend.h"

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace plat {
namespace {

struct NullGpu final : GpuResource {
    std::shared_ptr<RenderStats> stats;
    bool texture;
    NullGpu(std::shared_ptr<RenderStats> s, bool tex) : stats(std::move(s)), texture(tex) {
        // The conditional yields the counter itself, not a copy, so the increment lands in the
        // shared stats; the destructor picks the same one.
        ++(texture ? stats->gpuTextures : stats->gpuMeshes);
    }
    ~NullGpu() override { --(texture ? stats->gpuTextures : stats->gpuMeshes); }
};

} // namespace

bool RenderBackend::readTargetPixels(RenderTexture*, int, int, int, int, Image&) {
    return false; // nothing drawn, nothing to read
}

void RenderBackend::resetCounters() {
    // Live counts survive a reset because the resources still exist: with 3 meshes alive, zeroing
    // would leave -3 once they are freed.
    const auto meshes = stats_->gpuMeshes, textures = stats_->gpuTextures;
    *stats_ = RenderStats{};
    stats_->gpuMeshes = meshes;
    stats_->gpuTextures = textures;
}

void NullRenderBackend::beginFrame(int width, int height) {
    width_ = width;
    height_ = height;
    // Cleared here and not in endFrame, so the lists can be inspected until the next frame starts.
    lastFrame_.clear();
    lastPasses_.clear();
    lastBlits_.clear();
    ++stats_->frames;
}

void NullRenderBackend::useTexture(const Texture* t) {
    if (!t || !t->alive() || t->pixelData().empty()) return;
    GpuResource* g = t->gpuResource();
    // A resource counts as current only if this backend made it and the version still matches.
    if (g && g->backend == this && g->version == t->version()) return;
    auto res = std::make_unique<NullGpu>(stats_, true);
    res->backend = this;
    res->version = t->version();
    t->setGpuResource(std::move(res));
    ++stats_->textureUploads;
    t->uploaded();
}

void NullRenderBackend::blit(RenderTexture* destination, const Material& material) {
    ++stats_->blits;
    lastBlits_.push_back({destination, &material});
}

void NullRenderBackend::copyFrameInto(RenderTexture&) {}

void NullRenderBackend::renderCamera(const CameraPass& pass, std::span<const DrawItem> items) {
    ++stats_->cameraPasses;
    lastPasses_.push_back(pass);
    if (pass.clear == CameraClearFlags::Skybox && pass.sky) ++stats_->skyDraws;
    for (const DrawItem& item : items) {
        const Mesh* m = item.mesh;
        GpuResource* g = m->gpuResource();
        if (!g || g->backend != this || g->version != m->version()) {
            if (std::string bad = m->validate(); !bad.empty()) {
                logErrorF("Mesh \"{}\" not drawn: {}", m->name, bad);
                // A plain GpuResource, not a NullGpu, so a refused mesh never enters gpuMeshes.
                // Storing the version keeps validation and the log message from repeating every
                // frame.
                auto res = std::make_unique<GpuResource>(); // stays refused until the mesh changes
                res->backend = this;
                res->version = m->version();
                res->refused = true;
                m->setGpuResource(std::move(res));
                continue;
            }
            auto res = std::make_unique<NullGpu>(stats_, false);
            res->backend = this;
            res->version = m->version();
            m->setGpuResource(std::move(res));
            ++stats_->meshUploads;
            m->uploaded();
        }
        // Reached in later frames by a mesh refused earlier with its version unchanged.
        if (m->gpuResource()->refused) continue;
        for (auto& [id, value] : item.material->values())
            if (auto* t = std::get_if<std::shared_ptr<Texture>>(&value)) useTexture(t->get());
        ++stats_->drawCalls;
        lastFrame_.push_back({pass.camera, item.renderer, m, item.material});
    }
}

} // namespace plat
