/*
 * Draws a two-button message box into an 800 by 600 headless target and checks the result by
 * reading pixels back. The camera clears to black, so a pixel the box does not cover is known in
 * advance. One frame is stepped before the image is read, and the button positions then come from
 * the live layout instead of fixed numbers.
 */
#include "engine/ui/KaltoMessageBox.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImGuiUiRenderer.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/render/HeadlessGl.h"
#include "tests/support/render/RenderScene.h"
#include "tests/support/ui/UiHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The box as the screen shows it: its panel in the middle, its buttons side by side in a row
// under the text, each with its label.
TEST(MessageBoxRender, TwoButtonBoxOnScreen) {
    vtest::SceneHarness h;
    VTEST_HEADLESS_GL(target, 800, 600);
    target->attach(h.world());
    plat::ImGuiUiRenderer::Options options;
    options.caretBlinkSeconds = 0;
    auto renderer = std::make_unique<plat::ImGuiUiRenderer>(h.world(), options);
    plat::Camera* cam = vtest::addCamera("Main Camera", {0, 0, 0});
    cam->setClearFlags(plat::CameraClearFlags::SolidColor);
    cam->setBackgroundColor({0, 0, 0, 1});

    KaltoMessageBox* box = KaltoMessageBoxManager::Instance()->newMultipleButtonMessageBox(
        "Delete this track? 100 % of it goes.", {"Delete", "Cancel"}, {});
    h.step();
    plat::Image img;
    ASSERT_TRUE(target->readPixels(img));
    EXPECT_THAT(target->saveScreenshot(std::filesystem::path(VALLORA_UI_SHOT_DIR) / "message-box.png"),
                vtest::IsOk());

    EXPECT_TRUE(vtest::near(vtest::pixelAt(img, 10, 10), {0, 0, 0, 1})); // outside the box
    const plat::Color panel{0.12f, 0.13f, 0.15f, 1}, button{0.22f, 0.45f, 0.85f, 1};
    // Samples the panel at (130, 420), left of and above the screen centre at (400, 300). Screen y
    // grows upward here, so the buttons under the text have a y below 300.
    EXPECT_TRUE(vtest::near(vtest::pixelAt(img, 400 - 270, 300 + 120), panel, 0.03f));
    plat::SceneObject& row = box->ButtonsContainer->sceneObject();
    ASSERT_EQ(row.childCount(), 2u);
    const plat::Vector2 left = vtest::ui::screenCenter(row.child(0)),
                        right = vtest::ui::screenCenter(row.child(1));
    EXPECT_NEAR(left.y, right.y, 0.5f);
    EXPECT_LT(left.x, 400.f);
    EXPECT_GT(right.x, 400.f);
    EXPECT_LT(left.y, 300.f); // under the text
    for (plat::Vector2 c : {left, right}) {
        // The button's colour beside its label, and ink on the label.
        EXPECT_TRUE(vtest::near(vtest::pixelAt(img, int(c.x) - 70, int(c.y) - 20), button, 0.03f));
        // Scans 60 pixels along the row through the button's centre and counts those that differ
        // from its colour by more than 0.1. A blank label would leave the count at 0.
        int ink = 0;
        for (int x = int(c.x) - 30; x < int(c.x) + 30; ++x)
            ink += !vtest::near(vtest::pixelAt(img, x, int(c.y)), button, 0.1f);
        EXPECT_GT(ink, 3);
    }
    // The renderer goes before the target is detached, and both steps happen while the harness's
    // world still exists.
    renderer.reset();
    target->detach();
}

} // namespace
