// In the "Map" scene as the program loads it: an imported airspace is drawn over the globe and a
// quick tap on it shows its label in a box; long presses, misses and taps while a box is open show
// nothing, and a new box can open half a second after "OK".
#include "engine/ui/KaltoMessageBox.h"
#include "layers/airspace/AirspaceHandleClick.h"
#include "layers/airspace/VL_AirspaceCtrl.h"
#include "layers/airspace/VL_AirspaceFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RangeSlider.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"

#include <gtest/gtest.h>

namespace {

struct AirspacePicking : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    vtest::MapSceneRun run{h, vtest::MapSceneRun::closedHost()};
    const plat::Vector2 centre{320, 240};

    void SetUp() override {
        run.lookAt(46.0, 7.0, 30000.f);
        run.frame();
        VL_AirspaceCtrl* ctrl = VL_AirspaceCtrl::Instance();
        ASSERT_NE(ctrl, nullptr);
        ctrl->updateAirspaceFiles("AC C\nAN Lake TMA\nAL GND\nAH FL95\nV X=46:00:00 N 007:00:00 E\nDC 5km\n");
        wait(0.7f);
        ASSERT_EQ(ctrl->instantiatedAirspaces.size(), 3u);
    }

    void wait(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) {
            h.step(1, 0.1f);
            run.frame();
        }
    }
    // Press and release at `at`, `held` frames of 1/60 s apart.
    void tap(plat::Vector2 at, int held = 1) {
        plat::Input& in = h.world().input();
        in.setMousePosition(at);
        in.setMouseButton(0, true);
        run.frame();
        for (int i = 1; i < held; ++i)
            run.frame();
        in.setMouseButton(0, false);
        run.frame();
    }
    std::vector<KaltoMessageBox*> boxes() { return h.world().findObjectsOfType<KaltoMessageBox>(); }
};

TEST_F(AirspacePicking, TheMapsMainCameraDrawsTheVolumes) {
    plat::Camera* main = plat::Camera::main(h.world());
    ASSERT_NE(main, nullptr);
    VL_AirspaceCtrl* ctrl = VL_AirspaceCtrl::Instance();
    for (const auto& piece : ctrl->instantiatedAirspaces) {
        ASSERT_TRUE(piece.get());
        EXPECT_NE(main->cullingMask() & plat::layerBit(piece.get()->layer()), 0u)
            << piece.get()->name() << " on layer " << piece.get()->layer();
    }
}

TEST_F(AirspacePicking, AQuickTapShowsTheLabel) {
    ASSERT_NE(h.world().findObjectOfType<AirspaceHandleClick>(), nullptr);
    tap(centre);
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->messageZone.get()->text(), "Lake TMA - C | Base : GND Top : FL95");
}

TEST_F(AirspacePicking, LongPressesMissesAndOpenBoxesShowNothing) {
    tap(centre, 12); // 0.2 s
    EXPECT_TRUE(boxes().empty());
    tap({4, 4}); // beside the volume
    EXPECT_TRUE(boxes().empty());
    tap(centre);
    ASSERT_EQ(boxes().size(), 1u);
    tap(centre);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(AirspacePicking, ANewBoxCanOpenHalfASecondAfterOk) {
    tap(centre);
    ASSERT_EQ(boxes().size(), 1u);
    auto* ok = boxes()[0]->ButtonsContainer.get()->sceneObject().getComponentInChildren<plat::ui::Button>();
    ASSERT_NE(ok, nullptr);
    ok->press();
    run.frame();
    EXPECT_TRUE(boxes().empty());
    tap(centre);
    EXPECT_TRUE(boxes().empty());
    wait(0.6f);
    tap(centre);
    EXPECT_EQ(boxes().size(), 1u);
}

} // namespace

namespace {

plat::ui::Button* buttonNamed(plat::World& w, const std::string& name) {
    for (plat::ui::Button* b : w.findObjectsOfType<plat::ui::Button>(true))
        if (b->sceneObject().name() == name) return b;
    return nullptr;
}

TEST_F(AirspacePicking, TheButtonOpensTheSettingsScreenAndDisplayRedraws) {
    VL_AirspaceCtrl* ctrl = VL_AirspaceCtrl::Instance();
    plat::SceneObject* screen = ctrl->AirSpaceConfigScreen.get();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->activeInHierarchy());
    // Every class has its toggle on the screen, and "OTHER" is the catch-all.
    ASSERT_FALSE(ctrl->airspaceFiles.empty());
    for (const auto& f : ctrl->airspaceFiles) {
        ASSERT_NE(f->toggle.get(), nullptr) << f->AirspaceClassName;
        EXPECT_TRUE(f->toggle.get()->sceneObject().transform().isChildOf(&screen->transform()));
        EXPECT_NE(f->material, nullptr);
    }
    EXPECT_TRUE(ctrl->airspaceFiles.back()->isOther());
    plat::ui::RangeSlider* range = ctrl->altitudeFilter.get();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->minLimit(), 0);
    EXPECT_EQ(range->maxLimit(), 10000);

    // The button is a real one on a drawn canvas: a click on it opens the screen.
    plat::ui::Button* open = buttonNamed(h.world(), "AirSpaceBtn");
    ASSERT_NE(open, nullptr);
    auto corners = open->sceneObject().getComponent<plat::RectTransform>()->screenCorners();
    ASSERT_TRUE(corners.has_value());
    const plat::Vector2 middle = ((*corners)[0] + (*corners)[2]) * 0.5f;
    tap(middle);
    EXPECT_TRUE(screen->activeInHierarchy());
    EXPECT_TRUE(boxes().empty()); // the click on the button is no pick
    tap(centre);                  // the screen stands in front of the volume: the tap is the screen's
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(screen->activeInHierarchy());

    // The display action closes it and draws again, without doubles.
    range->setValues(100, 10000); // the lake TMA starts at the ground
    buttonNamed(h.world(), "DisplayAirSpaces")->press();
    EXPECT_FALSE(screen->activeInHierarchy());
    wait(0.7f);
    EXPECT_TRUE(ctrl->instantiatedAirspaces.empty());
    range->setValues(0, 10000);
    ctrl->DisplayAirSpaces();
    wait(0.7f);
    EXPECT_EQ(ctrl->instantiatedAirspaces.size(), 3u);
}

} // namespace
