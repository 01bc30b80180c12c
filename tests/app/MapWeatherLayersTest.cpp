// The "Map" scene's weather and avalanche pieces as the program builds them: one service of each,
// hidden panels that the layer switch shows, and the panel's controls wired to the service.
#include "app/scenes/MapScene.h"
#include "app/scenes/WeatherAndAvalancheUi.h"
#include "engine/ui/KaltoMessageBox.h"
#include "layers/avalanche/VL_AvalancheForecastService.h"
#include "layers/avalanche/VL_AvalancheForecastViewCtrl.h"
#include "layers/weather/CrossSectionViewCtrl.h"
#include "layers/weather/VL_Meteo3D.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

namespace {

// The fixture loads the Map scene and runs three frames, waiting for the worker threads after
// each, so that the services exist and their panels have taken their starting state. Preferences
// are reset before the load and again at the end, which keeps one test's choices, such as a
// changed model, out of the next. Tests reach the panel's controls by object name through
// buttonNamed.
struct MapWeatherLayers : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;

    MapWeatherLayers() {
        plat::Preferences::resetForTests();
        vallora::registerMapScene();
        h.world().screen().width = 640;
        h.world().screen().height = 480;
        h.world().loadScene(vallora::kMapScene);
        for (int i = 0; i < 3; ++i) {
            h.step();
            plat::ThreadPool::shared().waitIdle();
        }
    }
    ~MapWeatherLayers() override { plat::Preferences::resetForTests(); }

    plat::ui::Button* buttonNamed(const std::string& name) {
        for (auto* b : h.world().findObjectsOfType<plat::ui::Button>(true))
            if (b->sceneObject().name() == name) return b;
        // Null means that no button has this name; if several share it, the first one found is
        // returned.
        return nullptr;
    }
};

} // namespace

TEST_F(MapWeatherLayers, TheSceneHoldsEachServiceOnceWithItsPanelsHidden) {
    EXPECT_EQ(h.world().findObjectsOfType<VL_Meteo3D>(true).size(), 1u);
    EXPECT_EQ(h.world().findObjectsOfType<CrossSectionViewCtrl>(true).size(), 1u);
    EXPECT_EQ(h.world().findObjectsOfType<VL_AvalancheForecastService>(true).size(), 1u);
    EXPECT_EQ(h.world().findObjectsOfType<VL_AvalancheForecastViewCtrl>(true).size(), 1u);
    VL_Meteo3D* m = VL_Meteo3D::Instance();
    ASSERT_NE(m->meteoCanvas.get(), nullptr);
    EXPECT_FALSE(m->meteoCanvas.get()->activeSelf());
    ASSERT_NE(m->crossSectionView.get(), nullptr);
    EXPECT_FALSE(m->crossSectionView.get()->activeSelf());
    for (const auto& icon : VL_AvalancheForecastService::Instance()->riskSprites)
        EXPECT_NE(icon, nullptr);
    // Index 4 needs a set of at least five sprites.
    EXPECT_NE(VL_AvalancheForecastViewCtrl::Instance()->all_dayDangerRating.risksSprites[4], nullptr);
}

TEST_F(MapWeatherLayers, TheLayerSwitchShowsThePanelAndItsButtonsDriveTheService) {
    VL_Meteo3D* m = VL_Meteo3D::Instance();
    m->toggletMeteo();
    // The labels are read after a frame, which gives the panel time to fill them from the service.
    h.step();
    EXPECT_TRUE(m->meteoCanvas.get()->activeSelf());
    ASSERT_NE(m->timeLabel.get(), nullptr);
    // The label is compared with the service's own string, so the check does not depend on the day
    // the test runs.
    EXPECT_EQ(m->timeLabel.get()->text(), m->getTimeString(true));
    EXPECT_EQ(m->modelLabel.get()->text(), "AROME");
    EXPECT_EQ(m->refreshBtnImage.get()->color().a, 0.5f) << "the start view is far above the allowed zoom";

    auto* next = buttonNamed("+1 h");
    ASSERT_NE(next, nullptr);
    next->press();
    // The button adds one hour, so 13 means that the service started at 12.
    EXPECT_EQ(m->time, 13);
    // From the start view the press brings up a message box, in line with the half-transparent
    // button picture checked above.
    buttonNamed("Refresh")->press();
    EXPECT_EQ(h.world().findObjectsOfType<KaltoMessageBox>().size(), 1u) << "zoom in first";
    buttonNamed("Model")->press();
    h.step();
    EXPECT_EQ(m->modelLabel.get()->text(), "ICON");
    // The second toggle hides the panel at once: no frame runs before the check.
    m->toggletMeteo();
    EXPECT_FALSE(m->meteoCanvas.get()->activeSelf());
}
