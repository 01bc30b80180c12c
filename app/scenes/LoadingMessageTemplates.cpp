/*
 * Draws the loading ring in memory and registers the full-screen loading overlay that uses it. The
 * overlay's builder stacks a veil, the ring and a text line on one canvas, then hands the text to
 * the ValloraLoadingMessage on the root so that the message can be set later. The ring function is
 * also usable by itself.
 */
#include "app/scenes/LoadingMessageTemplates.h"

#include "app/LoadingMessageRotateSpinner.h"
#include "app/SorvinLoadingMessageDisplay.h"
#include "app/ValloraLoadingMessage.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <cmath>

// A white ring with a gap, so that its turning shows.
std::shared_ptr<plat::Sprite> loadingRingSprite() {
    constexpr int n = 64;
    auto tex = plat::SpriteTexture::solid(n, n, 255, 255, 255, 0);
    tex->name = "LoadingRing";
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Measured from the pixel's centre to the middle of the texture: x = 59, y = 31 gives
            // 27.5 and -0.5.
            const float dx = static_cast<float>(x) + 0.5f - n / 2.f,
                        dy = static_cast<float>(y) + 0.5f - n / 2.f;
            // A pixel belongs to the ring between radius 23.04 and 30.72. Angles from -pi to -2.6
            // are left out, a gap of about 31 degrees. The texture starts as transparent white, so
            // only the alpha byte, at offset 3, has to change.
            const float r = std::sqrt(dx * dx + dy * dy);
            const float angle = std::atan2(dy, dx);
            if (r > n * 0.36f && r < n * 0.48f && angle > -2.6f)
                tex->rgba[(static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x)) * 4 + 3] = 255;
        }
    return plat::Sprite::create(tex);
}

namespace {

void buildSpinnerFullScreen(plat::SceneObject& root) {
    auto* canvas = root.addComponent<plat::Canvas>();
    canvas->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    canvas->setSortingOrder(30000); // above every screen
    auto* message = root.addComponent<ValloraLoadingMessage>();

    auto* veil = plat::SceneObject::create("Veil", &root);
    auto* veilImage = veil->addComponent<plat::ui::Image>();
    veilImage->setColor({0, 0, 0, 0.55f});
    auto& veilRect = veilImage->rectTransform();
    // Anchors on opposite corners with a zero size delta make the veil follow the canvas size.
    veilRect.setAnchors({0, 0}, {1, 1});
    veilRect.setSizeDelta({0, 0});

    auto* spinner = plat::SceneObject::create("Spinner", &root);
    auto* ring = spinner->addComponent<plat::ui::Image>();
    ring->setSprite(loadingRingSprite());
    // The ring and the text leave the pointer to the veil behind them.
    ring->setRaycastTarget(false);
    ring->rectTransform().setSize({96, 96});
    spinner->addComponent<LoadingMessageRotateSpinner>();

    auto* label = plat::SceneObject::create("Message", &root);
    auto* text = label->addComponent<plat::ui::Text>();
    text->setColor({1, 1, 1, 1});
    text->setFontSize(20);
    text->setAlignment(plat::ui::TextAnchor::UpperCenter);
    text->setRaycastTarget(false);
    auto& textRect = text->rectTransform();
    textRect.setSize({600, 60});
    textRect.setAnchoredPosition({0, -90});
    message->textMessageField = text;
}

} // namespace

void registerLoadingMessageTemplates() {
    plat::registerTemplate(SorvinLoadingMessageDisplay::kSpinnerFullScreen, buildSpinnerFullScreen);
}
