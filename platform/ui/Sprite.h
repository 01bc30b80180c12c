#pragma once
// Pictures for UI images. A SpriteTexture holds the pixels (RGBA, 8 bits per channel, top row
// first); a Sprite is a rectangle of one texture with a pivot. Textures are shared and immutable
// once handed to a sprite, except through `touch()`, which tells renderers to upload them again.
#include "platform/image/Image.h"
#include "platform/ui/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

struct SpriteTexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes
    std::string name;
    std::uint64_t revision = 0;

    // A texture of one colour (r, g, b, a in 0..255).
    static std::shared_ptr<SpriteTexture> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                                std::uint8_t a = 255) {
        auto t = std::make_shared<SpriteTexture>();
        t->width = w > 0 ? w : 0;
        t->height = h > 0 ? h : 0;
        t->rgba.resize(static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4);
        for (std::size_t i = 0; i + 3 < t->rgba.size(); i += 4) {
            t->rgba[i] = r;
            t->rgba[i + 1] = g;
            t->rgba[i + 2] = b;
            t->rgba[i + 3] = a;
        }
        return t;
    }
    // The pixels of a decoded picture (8-bit formats; a float picture gives an empty texture).
    static std::shared_ptr<SpriteTexture> fromImage(const Image& img) {
        auto t = std::make_shared<SpriteTexture>();
        Image rgba = toRGBA8(img);
        if (rgba.empty()) return t;
        t->width = rgba.width;
        t->height = rgba.height;
        t->rgba = std::move(rgba.pixels);
        return t;
    }
    bool valid() const {
        return width > 0 && height > 0 &&
               rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
    void touch() { ++revision; }
};

struct Sprite {
    std::shared_ptr<SpriteTexture> texture;
    ui::Rect rect;             // in texture pixels, origin at the bottom-left corner
    Vector2 pivot{0.5f, 0.5f}; // normalised, in the rect
    std::string name;

    Vector2 size() const { return rect.size(); }

    // A sprite of the whole texture.
    static std::shared_ptr<Sprite> create(std::shared_ptr<SpriteTexture> tex, Vector2 pivot = {0.5f, 0.5f}) {
        auto s = std::make_shared<Sprite>();
        if (tex) s->rect = ui::Rect(0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height));
        s->texture = std::move(tex);
        s->pivot = pivot;
        return s;
    }
    static std::shared_ptr<Sprite> create(std::shared_ptr<SpriteTexture> tex, ui::Rect rect, Vector2 pivot) {
        auto s = std::make_shared<Sprite>();
        s->texture = std::move(tex);
        s->rect = rect;
        s->pivot = pivot;
        return s;
    }
};

} // namespace plat
