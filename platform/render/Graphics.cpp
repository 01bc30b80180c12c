/*
 * Puts the source texture into the material, then hands the draw to the backend of the world's
 * render system. The material keeps the texture afterwards, even when no backend was found.
 */
#include "platform/render/Graphics.h"

#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"

namespace plat {

void Graphics::blit(const std::shared_ptr<Texture>& source, RenderTexture* destination, Material& material) {
    blit(World::current(), source, destination, material);
}

void Graphics::blit(World& world, const std::shared_ptr<Texture>& source, RenderTexture* destination,
                    Material& material) {
    material.setMainTexture(source);
    RenderSystem* rs = RenderSystem::find(world);
    if (!rs || !rs->backend()) return;
    // Comes after the backend check, so a skipped blit is not counted.
    if (destination) destination->countDraw();
    rs->backend()->blit(destination, material);
}

} // namespace plat
