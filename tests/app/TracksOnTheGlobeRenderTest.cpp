// User tracks on the map as a user sees them: drawn on the globe in the palette's colour, with the
// clear button showing while they are, and both gone after a tap on it. Headless GL over the "Map"
// scene with its UI.
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImGuiUiRenderer.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/render/HeadlessGl.h"
#include "tracks/SorvinUserTracksVisualisationManager.h"
#include "tracks/VL_ClearMapBtnScript.h"
#include "tracks/VL_ColorArray.h"
#include "tracks/VL_UserTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 640, kHeight = 480;
const plat::Color kMagenta{1, 0, 1, 1};

int magentaPixels(const plat::Image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const plat::Color c = vtest::pixelAt(img, x, y);
            if (c.r > 0.7f && c.b > 0.7f && c.g < 0.35f) ++n;
        }
    return n;
}

// Pixels of the clear button's corner of the screen (top right, below the maps button).
int differingInButtonArea(const plat::Image& a, const plat::Image& b) {
    int n = 0;
    for (int y = kHeight - 108; y < kHeight - 64; ++y)
        for (int x = kWidth - 56; x < kWidth - 12; ++x)
            if (!vtest::near(vtest::pixelAt(a, x, y), vtest::pixelAt(b, x, y), 0.05f)) ++n;
    return n;
}

TEST(TracksOnTheGlobeRender, ATrackAndItsClearButtonShowUntilTheButtonIsTapped) {
    VTEST_HEADLESS_GL(target, kWidth, kHeight);
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    vtest::MapSceneRun run(h, vtest::MapSceneRun::closedHost(), kWidth, kHeight);
    target->attach(h.world());
    {
        auto ui = std::make_unique<plat::ImGuiUiRenderer>(h.world());
        for (int i = 0; i < 3; ++i)
            run.frame();
        plat::Image before;
        ASSERT_TRUE(target->readPixels(before));
        EXPECT_EQ(magentaPixels(before), 0);

        VL_ColorArray::Instance()->colors = {kMagenta};
        auto points = std::make_shared<VL_LocationList>();
        for (int i = 0; i <= 60; ++i) // from the Atlantic coast to the Black Sea
            points->push_back(
                std::make_shared<VL_Location>(44.f + 4.f * std::sin(static_cast<float>(i) * 0.1f),
                                              -5.f + 0.6f * static_cast<float>(i), 1500.f));
        auto track = std::make_shared<VL_UserTrack>(points);
        track->add2KaltoMap(true);
        for (int i = 0; i < 3; ++i)
            run.frame();
        plat::Image drawn;
        ASSERT_TRUE(target->readPixels(drawn));
        EXPECT_THAT(target->saveScreenshot(fs::path(VALLORA_RENDER_SHOT_DIR) / "tracks-on-the-globe.png"),
                    vtest::IsOk());
        EXPECT_GT(magentaPixels(drawn), 100);
        EXPECT_GT(differingInButtonArea(before, drawn), 100) << "the clear button shows";

        auto* button = h.world().findObjectOfType<VL_ClearMapBtnScript>();
        ASSERT_NE(button, nullptr);
        button->sceneObject().getComponent<plat::ui::Button>()->press();
        for (int i = 0; i < 3; ++i)
            run.frame();
        plat::Image cleared;
        ASSERT_TRUE(target->readPixels(cleared));
        EXPECT_FALSE(SorvinUserTracksVisualisationManager::Instance()->anyTrackLoaded());
        EXPECT_EQ(magentaPixels(cleared), 0);
        EXPECT_LT(differingInButtonArea(before, cleared), 10) << "the clear button is gone";
    }
    target->detach();
}

} // namespace
