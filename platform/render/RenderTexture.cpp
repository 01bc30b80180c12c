/*
 * Counts the live render textures, holds the current read target, and builds the view through
 * which a depth buffer is sampled. The view is made on the first depthBuffer() call and points
 * back at its owner without owning it, so the owner's destructor must clear that pointer: others
 * may still hold the view.
 */
#include "platform/render/RenderTexture.h"

#include <atomic>

namespace plat {
namespace {
std::atomic<std::int64_t> gLiveRenderTextures{0};
RenderTexture* gActive = nullptr; // main thread only
} // namespace

// A depthBits of 16 becomes 24; 0 or less means none.
RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : Texture(width, height, GpuOnly{}), format_(format),
      depthBits_(format == RenderTextureFormat::Depth ? 24 : (depthBits > 0 ? 24 : 0)) {
    ++gLiveRenderTextures;
}

RenderTexture::~RenderTexture() {
    --gLiveRenderTextures;
    if (gActive == this) gActive = nullptr;
    if (auto* d = static_cast<RenderTextureDepth*>(depthView_.get())) d->owner_ = nullptr;
}

std::int64_t RenderTexture::liveCount() {
    return gLiveRenderTextures.load();
}

RenderTexture* RenderTexture::active() {
    return gActive;
}

void RenderTexture::setActive(RenderTexture* target) {
    gActive = target;
}

const std::shared_ptr<Texture>& RenderTexture::depthBuffer() {
    if (!depthView_ && hasDepth() && hasColor()) depthView_ = std::make_shared<RenderTextureDepth>(*this);
    return depthView_;
}

void RenderTexture::release() {
    // Not releaseGpu(): that would log a warning, as a render texture has no CPU pixels.
    setGpuResource(nullptr);
}

RenderTextureDepth::RenderTextureDepth(RenderTexture& owner)
    : Texture(owner.width(), owner.height(), GpuOnly{}), owner_(&owner) {
    setFilterMode(FilterMode::Point);
    setWrapMode(WrapMode::Clamp);
}

} // namespace plat
