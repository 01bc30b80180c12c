#include "tracks/ExtensionMethod.h"

#include "platform/core/Log.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

#include <cstddef>

std::shared_ptr<plat::Texture> ExtensionMethod::toTexture2D(plat::RenderTexture& source) {
    auto texture =
        std::make_shared<plat::Texture>(source.width(), source.height(), plat::TextureFormat::RGBA8);
    texture->setFilterMode(plat::FilterMode::Bilinear); // no mipmaps
    plat::RenderTexture* previous = plat::RenderTexture::active();
    plat::RenderTexture::setActive(&source);
    plat::Status read = texture->readPixels(0, 0, source.width(), source.height(), 0, 0);
    plat::RenderTexture::setActive(previous);
    if (!read) {
        plat::logWarning("Render texture \"" + source.name + "\" not copied: " + read.error().message);
        return nullptr;
    }
    // An RGB picture: whatever alpha the target held, the copy is opaque.
    auto px = texture->pixels();
    for (std::size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    texture->apply();
    return texture;
}
