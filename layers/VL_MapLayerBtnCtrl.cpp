/*
 * Fills one layer button from the provider listed under providerID, wires its press, and keeps its
 * mark in step with the chooser. The filling happens once, in start; lateUpdate asks for the
 * current provider again every frame, so the mark also follows a switch made by another button.
 * The button keeps no copy of the current layer.
 */
#include "layers/VL_MapLayerBtnCtrl.h"

#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "engine/providers/ImageryProvider.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace {

// Prefers the registered switcher and asks Instance() only when there is none. Callers still check
// the result for null.
KaltoImageryProviderSwitcher* chooser() {
    if (KaltoImageryProviderSwitcher* s = KaltoImageryProviderSwitcher::registered()) return s;
    return KaltoImageryProviderSwitcher::Instance();
}

// Copies the texture into tightly packed RGBA bytes, row y = 0 first: a 2 x 2 texture gives 16
// bytes. A texture with no area gives a null sprite.
std::shared_ptr<plat::Sprite> spriteOf(const plat::Texture& t) {
    const int w = t.width(), h = t.height();
    if (w <= 0 || h <= 0) return nullptr;
    auto tex = std::make_shared<plat::SpriteTexture>();
    tex->width = w;
    tex->height = h;
    tex->name = t.name;
    tex->rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    auto byte = [](float v) {
        // Clamps, then rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
        return static_cast<std::uint8_t>(v <= 0.f ? 0 : v >= 1.f ? 255 : static_cast<int>(v * 255.f + 0.5f));
    };
    std::size_t i = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const plat::Color c = t.getPixel(x, y);
            tex->rgba[i++] = byte(c.r);
            tex->rgba[i++] = byte(c.g);
            tex->rgba[i++] = byte(c.b);
            tex->rgba[i++] = byte(c.a);
        }
    return plat::Sprite::create(std::move(tex));
}

} // namespace

void VL_MapLayerBtnCtrl::start() {
    KaltoImageryProviderSwitcher* s = chooser();
    ImageryProvider* provider = s ? s->getProviderByID(providerID) : nullptr;
    if (!provider) {
        // Not in the list this account sees (a role or a remote setting removed it).
        sceneObject().setActive(false);
        return;
    }
    if (label) label->setText(provider->displayName);
    if (mapImage && provider->thumbnail) mapImage->setSprite(spriteOf(*provider->thumbnail));
    if (switchOnClick)
        if (auto* button = getComponent<plat::ui::Button>())
            button->onClick().addListener([this] { toggle(providerID); });
}

void VL_MapLayerBtnCtrl::lateUpdate() {
    KaltoImageryProviderSwitcher* s = chooser();
    // With no switcher the mark is turned off rather than left as it was.
    if (plat::SceneObject* mark = select.get()) mark->setActive(s && s->getCurrentProviderID() == providerID);
}

void VL_MapLayerBtnCtrl::toggle(int providerIndex) {
    if (KaltoImageryProviderSwitcher* s = chooser()) s->switchProvider(providerIndex, false, false);
}
