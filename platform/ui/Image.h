#pragma once
// A UI image: a sprite tinted by the colour, stretched over the element's rectangle; without a
// sprite, a rectangle filled with the colour.
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

#include <memory>

namespace plat::ui {

class Image final : public Graphic {
public:
    Image() : Graphic(Color{1, 1, 1, 1}) {}

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }

private:
    std::shared_ptr<Sprite> sprite_;
};

} // namespace plat::ui
