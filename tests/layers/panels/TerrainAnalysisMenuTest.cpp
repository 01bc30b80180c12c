// The terrain-analysis menu's toggles and the highlights of the menu and its map button, over the
// shading switches and their shader values.
#include "layers/VL_SlopeVisualisationService.h"
#include "layers/panels/VL_TerrainAnalysisToolMenuCtrl.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Shader.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

namespace {

// The menu and the map button are never connected to each other here. Both take their highlights
// from the shared slope service, so a toggle made in the menu has to show on the button too.
TEST(TerrainAnalysisMenu, TogglesSwitchTheShadingAndTheHighlightsFollow) {
    vtest::SceneHarness h;
    plat::SceneObject* menuObj = plat::SceneObject::create("TerrainAnalysisMenu");
    auto* menu = menuObj->addComponent<VL_TerrainAnalysisToolMenuCtrl>();
    menu->avalancheBackground = plat::SceneObject::create("AvalancheBg", menuObj);
    menu->flatBackground = plat::SceneObject::create("FlatBg", menuObj);
    menu->orientationBackground = plat::SceneObject::create("OrientBg", menuObj);
    plat::SceneObject* btnObj = plat::SceneObject::create("TerrainAnalysisBtn");
    auto* btn = btnObj->addComponent<VL_TerrainAnalysisMapBtnCtrl>();
    btn->avalanche_Highlight = plat::SceneObject::create("A", btnObj);
    btn->flatHighlight = plat::SceneObject::create("F", btnObj);
    btn->orient_Highlight = plat::SceneObject::create("O", btnObj);
    VL_SlopeVisualisationService* slope = VL_SlopeVisualisationService::Instance();

    // Runs a frame first, since the highlights are refreshed per frame, then writes one digit for
    // each highlight: avalanche, flat and orientation for the menu, then the same three for the
    // button. The two halves must agree, so avalanche plus flat reads 110110.
    auto state = [&] {
        h.step();
        std::string s;
        for (auto* o :
             {menu->avalancheBackground.get(), menu->flatBackground.get(), menu->orientationBackground.get(),
              btn->avalanche_Highlight.get(), btn->flatHighlight.get(), btn->orient_Highlight.get()})
            s += o->activeSelf() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(state(), "000000");
    menu->toggleAvalancheDisplay();
    EXPECT_EQ(state(), "100100");
    EXPECT_FLOAT_EQ(plat::Shader::getGlobalFloat("_VL_SlopeBlendCoefficient"), 0.4f);
    menu->toggleFlatsDisplay();
    EXPECT_EQ(state(), "110110");
    EXPECT_FLOAT_EQ(plat::Shader::getGlobalFloat("_VL_flatTerrainOpacity"), 0.5f);
    // With no aspect on, this one call switches on all eight, and each has a shader value of its
    // own, of which the north-west one is sampled below.
    menu->toggleOrientations();
    EXPECT_EQ(state(), "111111");
    EXPECT_EQ(slope->getActiveOrient().size(), 8u);
    EXPECT_FLOAT_EQ(plat::Shader::getGlobalFloat("_VL_orientNW"), 1.f);

    // One aspect on is enough for toggleOrientations to switch them all off.
    slope->disableAllOrient();
    // W is switched on before N, yet the list comes back as N, W: its order is fixed and does not
    // follow the order of the calls.
    slope->enableOrient("W");
    slope->enableOrient("N");
    EXPECT_EQ(slope->getActiveOrient(), (std::vector<std::string>{"N", "W"}));
    menu->toggleOrientations();
    EXPECT_TRUE(slope->getActiveOrient().empty());
    menu->toggleAvalancheDisplay();
    menu->toggleFlatsDisplay();
    EXPECT_EQ(state(), "000000");
    // Switching off must bring the blend value back from 0.4 to 0, or the shading would stay on
    // the terrain with its highlight gone.
    EXPECT_FLOAT_EQ(plat::Shader::getGlobalFloat("_VL_SlopeBlendCoefficient"), 0.f);
}

TEST(TerrainAnalysisMenu, AspectSwitchesTouchOnlyTheirOwnValue) {
    vtest::SceneHarness h;
    VL_SlopeVisualisationService* slope = VL_SlopeVisualisationService::Instance();
    slope->enableOrient("S");
    // Two toggles bring NE back to off, and S, switched on before, must come through both
    // unchanged.
    slope->toggleOrient("NE");
    slope->toggleOrient("NE");
    EXPECT_FLOAT_EQ(plat::Shader::getGlobalFloat("_VL_orientNE"), 0.f);
    EXPECT_EQ(slope->getActiveOrient(), std::vector<std::string>{"S"});
    // A name that is not an aspect is ignored: it is not remembered as enabled and does not
    // disturb the list.
    slope->enableOrient("north"); // not an aspect
    EXPECT_FALSE(slope->isOrientEnabled("north"));
    EXPECT_EQ(slope->getActiveOrient(), std::vector<std::string>{"S"});
    // The aspect values live in global shader state and not in an object of this test, so the one
    // still on is switched off before leaving.
    slope->disableAllOrient();
}

} // namespace
