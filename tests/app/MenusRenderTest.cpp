// The launch's tutorial, the side menu and the settings screen drawn into a headless GL target
// through the UI renderer: their texts reach the screen and their panels cover what they should.
#include "app/VL_LaunchViewCtrl.h"
#include "app/VL_ToolBoxBtnCtrl.h"
#include "app/Vallora_FirstUseTutorialCtrl.h"
#include "app/scenes/LaunchScene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/net/HostSettings.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImGuiUiRenderer.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/render/HeadlessGl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
// The GL target and the world's screen share this size, so a screen position is also the pixel
// position in the picture read back.
constexpr int kWidth = 900, kHeight = 600;

// The term is translated first and must then equal a whole drawn text; a text that only contains
// it does not count.
bool shown(const std::vector<std::string>& texts, const std::string& term) {
    const std::string text = plat::LocalizationManager::instance().getTranslation(term);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A failed ASSERT leaves only this helper, not the test that called it; the name in the message
// tells which press failed.
void press(plat::World& w, const char* name) {
    plat::SceneObject* obj = w.findObject(name);
    ASSERT_NE(obj, nullptr) << name;
    obj->getComponent<plat::ui::Button>()->press();
}

TEST(MenusRender, TheTutorialThenTheMenuAndTheSettingsReachTheScreen) {
    VTEST_HEADLESS_GL(target, kWidth, kHeight);
    vtest::TempDataFolder folder;
    // This is a copy, not a reference, so it keeps the original hosts while the shared object is
    // changed below.
    const plat::HostSettings saved = plat::HostSettings::shared();
    // Every role is pointed at a closed host, so the pictures do not depend on what a network
    // answers.
    for (int i = 0; i < static_cast<int>(plat::HostRole::Count); ++i)
        plat::HostSettings::shared().setHost(static_cast<plat::HostRole>(i),
                                             vtest::MapSceneRun::closedHost());
    plat::Preferences::resetForTests();
    {
        vtest::SceneHarness h;
        vallora::registerProgramScenes();
        h.world().screen().width = kWidth;
        h.world().screen().height = kHeight;
        h.world().loadScene(kLaunchSceneName);
        target->attach(h.world());
        // The renderer is held by pointer so that it can be destroyed by hand before the world it
        // was built on.
        auto ui = std::make_unique<plat::ImGuiUiRenderer>(h.world());
        h.step(2);
        EXPECT_TRUE(shown(ui->lastTexts(), "Tutorial/welcomeTitle"));
        EXPECT_THAT(target->saveScreenshot(fs::path(VALLORA_RENDER_SHOT_DIR) / "launch-tutorial.png"),
                    vtest::IsOk());

        auto* tutorial = h.world().findObjectOfType<Vallora_FirstUseTutorialCtrl>();
        ASSERT_NE(tutorial, nullptr);
        tutorial->UnloadScene();
        // Leaving the tutorial does not bring up the map at once; three frames pass before the
        // scene is looked up.
        h.step(3);
        ASSERT_NE(h.world().findScene(kMapSceneName), nullptr);
        EXPECT_TRUE(shown(ui->lastTexts(), "Menu/open"));
        EXPECT_TRUE(shown(ui->lastTexts(), "ToolBox/open"));
        EXPECT_FALSE(shown(ui->lastTexts(), "Menu/settings")) << "the side menu starts closed";

        press(h.world(), "SideMenuBtn");
        h.world().findObjectOfType<VL_ToolBoxBtnCtrl>()->ToggleBtns();
        // Both menus were opened just above, and four frames let them move into place before texts
        // and pixels are read.
        h.step(4);
        EXPECT_TRUE(shown(ui->lastTexts(), "Menu/settings"));
        EXPECT_TRUE(shown(ui->lastTexts(), "quitBtn"));
        EXPECT_TRUE(shown(ui->lastTexts(), "ToolBox/avalanche"));
        plat::Image menu;
        ASSERT_TRUE(target->readPixels(menu));
        // The panel's dark face on the left edge, beside its buttons.
        EXPECT_TRUE(vtest::near(vtest::pixelAt(menu, 274, 300), {0.1f, 0.12f, 0.15f, 1}, 0.03f))
            << vtest::describe(vtest::pixelAt(menu, 274, 300));
        EXPECT_THAT(target->saveScreenshot(fs::path(VALLORA_RENDER_SHOT_DIR) / "map-side-menu.png"),
                    vtest::IsOk());

        press(h.world(), "SettingsBtn");
        h.step(2);
        EXPECT_TRUE(shown(ui->lastTexts(), "AppParams/title"));
        EXPECT_TRUE(shown(ui->lastTexts(), "AppParams/UseImperial"));
        plat::Image settings;
        ASSERT_TRUE(target->readPixels(settings));
        // The pixel at (840, 60) lies near the right edge, far from the side menu, so its colour
        // shows that the settings screen covers the width.
        EXPECT_TRUE(vtest::near(vtest::pixelAt(settings, kWidth - 60, 60), {0.08f, 0.09f, 0.11f, 1}, 0.03f))
            << vtest::describe(vtest::pixelAt(settings, kWidth - 60, 60));
        EXPECT_THAT(target->saveScreenshot(fs::path(VALLORA_RENDER_SHOT_DIR) / "map-settings.png"),
                    vtest::IsOk());
        // Renderer and target both refer to the world, so they let go of it before the harness is
        // destroyed at the end of this block.
        ui.reset();
        target->detach();
    }
    // Jobs may outlive the world that queued them. They finish here, before the preferences and
    // hosts they might read are put back.
    plat::ThreadPool::shared().waitIdle();
    plat::Preferences::resetForTests();
    plat::HostSettings::shared() = saved;
}

} // namespace
