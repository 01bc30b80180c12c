// The snow-cover panel in the real map scene: the automatic mode follows the camera's region at each
// showing, and the route planner's double tap is off while the panel shows.
#include "engine/camera/KaltoEarthCamera.h"
#include "layers/VL_SlopeVisualisationService.h"
#include "layers/panels/VL_SnowCoverUICtrl.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Toggle.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tracks/VL_RouteComputationCtrl.h"

#include <gtest/gtest.h>

namespace {

// Plain pointers to objects that belong to the scene. Copying a Panel is harmless, but it must not
// be used after the harness has gone.
struct Panel {
    plat::SceneObject* view = nullptr;
    VL_SnowCoverUICtrl* ctrl = nullptr;
    plat::ui::Toggle* checkbox = nullptr;
    plat::SceneObject* cover = nullptr;
};

// The view is made inactive first and switched on by the test, so that the controller finds its
// checkbox and cover already assigned the first time it is shown.
Panel buildPanel() {
    Panel p;
    p.view = plat::SceneObject::create("SnowCoverUI");
    p.view->setActive(false);
    p.checkbox = plat::SceneObject::create("Automatic", p.view)->addComponent<plat::ui::Toggle>();
    p.cover = plat::SceneObject::create("HideAltitude", p.view);
    p.ctrl = p.view->addComponent<VL_SnowCoverUICtrl>();
    p.ctrl->automaticSnowCoverCheckbox = p.checkbox;
    p.ctrl->hideAltitudeInput = p.cover;
    return p;
}

TEST(SnowCoverPanel, EachShowingSetsTheAutomaticModeFromTheCameraRegion) {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    vtest::MapSceneRun run(h, vtest::MapSceneRun::closedHost());
    // Stored before the panel is first shown, because the altitude is taken from the preferences.
    // The fraction is cut: 1850.9 is read back as 1850, not 1851.
    plat::Preferences::setFloat("SnowcoverAltitude", 1850.9f);
    Panel p = buildPanel();
    VL_RouteComputationCtrl* planner = VL_RouteComputationCtrl::Instance();
    VL_SlopeVisualisationService* slope = VL_SlopeVisualisationService::Instance();

    // The region is looked up when the panel is shown, so the camera has to be in place, with a
    // frame run, before the view is activated.
    run.lookAt(42.7, 0.9, 3000); // the Pyrenees
    run.frame();
    p.view->setActive(true);
    run.frame();
    EXPECT_TRUE(slope->automaticSnowcoverMode());
    // The default of -1 tells a missing preference from a stored 0.
    EXPECT_EQ(plat::Preferences::getInt("AutoSnowCover", -1), 1);
    EXPECT_TRUE(p.checkbox->isOn());
    EXPECT_TRUE(p.cover->activeSelf());
    EXPECT_EQ(slope->snowCoverAltitude(), 1850);
    EXPECT_FALSE(planner->enableDoubleTapDetection);

    // The user turns it off; hiding gives the double tap back.
    p.checkbox->setIsOnWithoutNotify(false);
    p.ctrl->toggleAutoSnowCover();
    EXPECT_EQ(plat::Preferences::getInt("AutoSnowCover", -1), 0);
    EXPECT_FALSE(p.cover->activeSelf());
    p.view->setActive(false);
    EXPECT_TRUE(planner->enableDoubleTapDetection);

    // Shown again over the Pyrenees: reset to automatic.
    p.view->setActive(true);
    EXPECT_TRUE(slope->automaticSnowcoverMode());
    EXPECT_FALSE(planner->enableDoubleTapDetection);
    // Hidden before the camera moves, as only a new showing looks at the region again.
    p.view->setActive(false);

    run.lookAt(62.0, 10.0, 3000); // Scandinavia
    run.frame();
    p.view->setActive(true);
    run.frame();
    EXPECT_FALSE(slope->automaticSnowcoverMode());
    EXPECT_EQ(plat::Preferences::getInt("AutoSnowCover", -1), 0);
    EXPECT_FALSE(p.checkbox->isOn());
    EXPECT_FALSE(p.cover->activeSelf());
}

TEST(SnowCoverPanel, TheThreeSnowRegions) {
    struct Case {
        double lat, lng;
        bool inside;
    };
    // The three points inside lie in the Alps, the Pyrenees and the Sierra Nevada. The points
    // outside include near misses, such as 48.3 north of the Alps, and the first point mirrored to
    // latitude -45.9, which would pass if the sign were ignored.
    for (const Case& c : {Case{45.9, 6.9, true}, Case{42.7, 0.9, true}, Case{39.7, -120.0, true},
                          Case{62.0, 10.0, false}, Case{48.3, 10.0, false}, Case{40.0, -110.0, false},
                          Case{43.0, 17.0, false}, Case{-45.9, 6.9, false}}) {
        EXPECT_EQ(VL_SnowCoverUICtrl::inSnowRegion(c.lat, c.lng), c.inside) << c.lat << " " << c.lng;
    }
}

} // namespace
