#pragma once
// Drawing outside the camera passes. Main thread only.
#include <memory>

namespace plat {

class Material;
class RenderTexture;
class Texture;
class World;

class Graphics {
public:
    // Draws a full-screen triangle through `material` into `destination` (null: the frame's target),
    // with `source` as its "_MainTex". Only during the world's render phase; without a backend it
    // does nothing.
    static void blit(const std::shared_ptr<Texture>& source, RenderTexture* destination, Material& material);
    static void blit(World& world, const std::shared_ptr<Texture>& source, RenderTexture* destination,
                     Material& material);
};

} // namespace plat
