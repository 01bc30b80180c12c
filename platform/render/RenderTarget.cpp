/*
 * Ties a drawing target to at most one world: attach gives the world its screen size and backend,
 * detach takes the backend away, and screenshots go from readPixels through PNG encoding to a
 * file.
 */
#include "platform/render/RenderTarget.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/image/ImageCodec.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/Files.h"

namespace plat {

void RenderTarget::attach(World& world) {
    // Moving to another world leaves the old one first, so it keeps no pointer to this backend.
    if (world_ && world_ != &world) detach();
    world_ = &world;
    world.screen().width = width();
    world.screen().height = height();
    RenderSystem::attachBackend(world, backend());
}

void RenderTarget::detach() {
    if (!world_) return;
    // Detaching may free the render system along with its effect pictures, so this target is made
    // current beforehand.
    makeCurrent();
    RenderSystem::detachBackend(*world_);
    world_ = nullptr;
}

void RenderTarget::sizeChanged(int w, int h) {
    if (!world_) return;
    world_->screen().width = w;
    world_->screen().height = h;
}

bool RenderTarget::readPixels(Image& out) {
    makeCurrent();
    return backend().readPixels(out);
}

Status RenderTarget::saveScreenshot(const std::filesystem::path& file) {
    // Logs the reason and returns it as the error, so each failing step below reports both ways.
    auto fail = [&](std::string why) {
        logErrorF("Screenshot {} not written: {}", file.string(), why);
        return plat::fail(std::move(why), file.string());
    };
    Image img;
    if (!readPixels(img)) return fail("no frame to read");
    auto png = encodePng(img);
    if (!png) return fail(png.error().message);
    // Replaced atomically, so a reader never sees half a file.
    if (Status written = writeFileAtomic(file, *png); !written) return fail(written.error().message);
    return {};
}

} // namespace plat
