// Markers drawn headless through the UI renderer: the icon with its mask, and a label with its
// rounded background from the next frame on.
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ImGuiUiRenderer.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiCameraProjection.h"
#include "tests/support/engine/GlobeScene.h"
#include "tests/support/render/HeadlessGl.h"

#include <gtest/gtest.h>

namespace {

using plat::Color;

// The limits leave a margin for blending yet still tell the scene's colours apart: the dark blue
// clear colour fails on red, and the label's green fails on both red and green, so a match can
// come only from the icon's sprite.
bool isRed(const Color& c) {
    return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f;
}
bool isGreen(const Color& c) {
    return c.g > 0.8f && c.r < 0.2f && c.b < 0.2f;
}

TEST(MarkerRender, TheIconShowsThroughItsMaskAndTheLabelFromTheNextFrame) {
    vtest::SceneHarness h;
    VTEST_HEADLESS_GL(target, 200, 200);
    vtest::GlobeScene globe(h, {.withCamera = true});
    target->attach(h.world());
    globe.camera->setClearFlags(plat::CameraClearFlags::SolidColor);
    globe.camera->setBackgroundColor(Color{0, 0, 0.3f, 1});
    globe.placeCamera(45.0, 6.0, 3000.0);
    plat::EventSystem::current(h.world()).setWorldCamera(plat::mainCameraProjection(h.world()));
    {
        // The inner block ends the renderer's life before the target is detached below.
        plat::ImGuiUiRenderer ui(h.world());
        auto* service = KaltoMapFeaturesService::Instance();
        auto sprite = plat::Sprite::create(plat::SpriteTexture::solid(8, 8, 255, 0, 0));
        KaltoMarker* m = service->addMarker(sprite, 45.f, 6.f, 1000.f, 10.f, 10.f,
                                            KaltoMarkerDisplayMode::FaceCamera, false);
        // Left half cut away by the mask.
        auto mask = std::make_shared<plat::Texture>(2, 1);
        // The left texel has alpha 0 and the right one alpha 1. Point filtering keeps the edge
        // sharp at the icon's middle; smoothing between two texels would spread a ramp over the
        // width and blur the two samples taken 10 pixels either side of the centre.
        mask->setPixel(0, 0, Color{1, 1, 1, 0});
        mask->setPixel(1, 0, Color{1, 1, 1, 1});
        mask->setFilterMode(plat::FilterMode::Point);
        m->setMask(mask);
        m->setText("Label", nullptr, 20, Color{1, 1, 1, 1}, plat::Vector3(0, 80, 0), Color{0, 1, 0, 1}, 20.f,
                   10.f, 0.f, 0.5f, 0.f, 1.f);
        // The label is switched on a frame after setText, so one frame would not be enough. The
        // 0.05 s length also lets the fixed step run, which gives the icon its size and
        // orientation.
        h.step(2, 0.05f);
        plat::Image img;
        ASSERT_TRUE(target->readPixels(img));
        const plat::Vector3 s = globe.camera->worldToScreenPoint(m->transform().position());
        const int cx = static_cast<int>(s.x), cy = static_cast<int>(s.y);
        // With cx between 21 and 179, the columns read below, cx - 20 to cx + 20, stay within 1 to
        // 199 and so inside the 200 pixel image.
        ASSERT_GT(cx, 20);
        ASSERT_LT(cx, 180);
        EXPECT_TRUE(isRed(vtest::pixelAt(img, cx + 10, cy)))
            << vtest::describe(vtest::pixelAt(img, cx + 10, cy));
        EXPECT_FALSE(isRed(vtest::pixelAt(img, cx - 10, cy)))
            << vtest::describe(vtest::pixelAt(img, cx - 10, cy));
        // The label's background above the icon.
        int green = 0;
        // An area is counted instead of one pixel because white glyphs and rounded corners cover
        // part of the green. The row limit keeps the scan inside the image when the icon sits high
        // in it.
        for (int y = cy; y < std::min(cy + 90, 199); ++y)
            for (int x = cx - 20; x <= cx + 20; ++x)
                if (isGreen(vtest::pixelAt(img, x, y))) ++green;
        EXPECT_GT(green, 20);
        EXPECT_GT(ui.lastStats().texts, 0);
        bool labelDrawn = false;
        for (const std::string& t : ui.lastTexts())
            if (t == "Label") labelDrawn = true;
        EXPECT_TRUE(labelDrawn);
    }
    target->detach();
}

} // namespace
