#pragma once
// Helpers around render textures for sharing pictures. Main thread only.
#include <memory>

namespace plat {
class RenderTexture;
class Texture;
} // namespace plat

class ExtensionMethod {
public:
    // A new readable texture of the render texture's size holding its colour pixels, opaque RGB (kept
    // as RGBA8 with alpha 255), without mipmaps. The current render target is remembered, set to
    // `source` for the read and restored afterwards. Null (logged) when the pixels cannot be read:
    // no GPU render backend (null backend in tests), or a render texture without colour.
    static std::shared_ptr<plat::Texture> toTexture2D(plat::RenderTexture& source);
};
