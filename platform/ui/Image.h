#pragma once
// A UI image: a sprite tinted by the colour, stretched over the element's rectangle; without a
// sprite, a rectangle filled with the colour. An optional material: when it holds a "_MaskTex"
// texture, the sprite's alpha is multiplied by the mask's alpha (sampled over the same 0..1 square),
// which is what the masked billboard shaders do.
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

#include <memory>

namespace plat {
class Material;
}

namespace plat::ui {

class Image final : public Graphic {
public:
    Image() : Graphic(Color{1, 1, 1, 1}) {}

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

private:
    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Material> material_;
};

} // namespace plat::ui
