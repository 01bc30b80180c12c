// The terrain shading switches as shader globals, the slope button, the map legend that follows them
// and the base-map buttons over the imagery chooser.
#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/providers/OSMImageryProvider.h"
#include "layers/VL_MapLayerBtnCtrl.h"
#include "layers/VL_MapLegendService.h"
#include "layers/VL_SlopeVisualisationCtrl.h"
#include "layers/VL_SlopeVisualisationService.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Shader.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tracks/VL_TrackPreviewService.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using S = VL_SlopeVisualisationService;

// The tests switch terrain shading through the service and check the shader globals it writes,
// then the legend, slope button and base-map buttons that depend on such state. The globals hold
// the shading state and the service reads them back, so a test may set one directly and ask the
// service about it. Legend panels and button marks partly change in the call itself and partly in
// the next frame, which is why the position of each h.step() matters. Globals and preferences
// outlive a scene and are cleared after each test.
struct Shading : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    // Members are initialised in the order they are declared, so the data folder and the scene
    // harness exist before the service is first requested.
    S* s = S::Instance();
    void TearDown() override {
        plat::Shader::clearGlobals();
        plat::Preferences::resetForTests();
    }
};

// One row of the switch table: the action to run, the global it writes and the value expected
// right after it.
struct SwitchCase {
    const char* name;
    std::function<void(S&)> act;
    const char* global;
    float value;
};

TEST_F(Shading, EachSwitchWritesItsGlobal) {
    // The rows share one service and run in order. Each off row comes after its on row, since 0 is
    // also what an untouched global reads and would prove nothing by itself. The two rows for all
    // aspects look at different ones, NW for on and N for off, and N was raised by the row before.
    const SwitchCase cases[] = {
        {"slopes on", [](S& x) { x.enableSlopes(); }, "_VL_SlopeBlendCoefficient", 0.4f},
        {"slopes off", [](S& x) { x.disableSlopes(); }, "_VL_SlopeBlendCoefficient", 0.f},
        {"grid on", [](S& x) { x.enableTerrainGrid(); }, "_VL_EnableTerrainGrid", 1.f},
        {"grid off", [](S& x) { x.disableTerrainGrid(); }, "_VL_EnableTerrainGrid", 0.f},
        {"snow on", [](S& x) { x.enableSnowCover(); }, "_VL_SnowSim", 1.f},
        {"snow off", [](S& x) { x.disableSnowCover(); }, "_VL_SnowSim", 0.f},
        {"snow altitude", [](S& x) { x.setSnowCoverAltitude(2350); }, "_VL_SnowCoverAltitude", 2350.f},
        {"auto snow on", [](S& x) { x.setAutomaticSnowcoverMode(true); }, "_VL_AutoSnowCover", 1.f},
        {"auto snow off", [](S& x) { x.setAutomaticSnowcoverMode(false); }, "_VL_AutoSnowCover", 0.f},
        {"flats on", [](S& x) { x.enableFlatTerrain(); }, "_VL_flatTerrainOpacity", 0.5f},
        {"flats off", [](S& x) { x.disableFlatTerrain(); }, "_VL_flatTerrainOpacity", 0.f},
        {"SE on", [](S& x) { x.enableOrient("SE"); }, "_VL_orientSE", 1.f},
        {"SE off", [](S& x) { x.disableOrient("SE"); }, "_VL_orientSE", 0.f},
        {"all on", [](S& x) { x.enableAllOrient(); }, "_VL_orientNW", 1.f},
        {"all off", [](S& x) { x.disableAllOrient(); }, "_VL_orientN", 0.f},
    };
    for (const auto& c : cases) {
        c.act(*s);
        EXPECT_FLOAT_EQ(plat::Shader::getGlobalFloat(c.global), c.value) << c.name;
    }
    s->setAutomaticSnowcoverMode(true);
    // The fallback of -1 differs from both stored values, so a preference that was never written
    // cannot pass for on or off.
    EXPECT_EQ(plat::Preferences::getInt("AutoSnowCover", -1), 1);
    s->setAutomaticSnowcoverMode(false);
    EXPECT_EQ(plat::Preferences::getInt("AutoSnowCover", -1), 0);
}

TEST_F(Shading, ReadsComeFromTheGlobals) {
    // Only the integer 1 means snow.
    for (auto [value, on] : {std::pair{0, false}, {1, true}, {2, false}, {-1, false}}) {
        plat::Shader::setGlobalInt("_VL_SnowSim", value);
        EXPECT_EQ(s->isSnowCoverEnabled(), on) << value;
    }
    // A fractional value must not be cut down to 1 and then count as snow.
    plat::Shader::setGlobalFloat("_VL_SnowSim", 1.5f);
    EXPECT_FALSE(s->isSnowCoverEnabled());
    // 0.1 is not the 0.4 that enableSlopes writes; slopes count as enabled at this strength too.
    plat::Shader::setGlobalFloat("_VL_SlopeBlendCoefficient", 0.1f);
    EXPECT_TRUE(s->isSlopesEnabled());
    EXPECT_FALSE(s->isOrientEnabled("X")) << "not an aspect";
    // An unknown aspect name is ignored: no global is made up from it, and the read still gives 0.
    s->enableOrient("X");
    EXPECT_EQ(plat::Shader::getGlobalFloat("_VL_orientX"), 0.f);
}

TEST_F(Shading, AspectsToggleAloneAndListInCompassOrder) {
    s->enableOrient("E");
    s->toggleOrient("NE");
    EXPECT_FLOAT_EQ(plat::Shader::getGlobalFloat("_VL_orientNE"), 1.f);
    s->toggleOrient("NE");
    EXPECT_FLOAT_EQ(plat::Shader::getGlobalFloat("_VL_orientNE"), 0.f);
    EXPECT_EQ(s->getActiveOrient(), std::vector<std::string>{"E"});
    s->disableOrient("E");
    s->enableOrient("W");
    s->enableOrient("N");
    // W was enabled before N, yet N comes first: the list follows the compass from north and not
    // the order of the calls.
    EXPECT_EQ(s->getActiveOrient(), (std::vector<std::string>{"N", "W"}));
}

TEST_F(Shading, ANewSceneStartsAtTheShaderDefaults) {
    // Three settings are moved away from their defaults first, so that the fresh service has
    // something to lose.
    s->enableSlopes();
    s->enableOrient("S");
    s->setSnowCoverAltitude(3000);
    // The map unloads with its service; the next map makes its own.
    plat::destroy(&s->sceneObject());
    // The step lets the destruction take effect before a new instance is requested. From here on s
    // points to the destroyed service, so the checks go through fresh.
    h.step();
    S* fresh = S::Instance();
    EXPECT_FALSE(fresh->isSlopesEnabled());
    EXPECT_TRUE(fresh->getActiveOrient().empty());
    EXPECT_EQ(fresh->snowCoverAltitude(), 1000);
}

// The legend's panels, with the service placed in the scene.
struct Legend : Shading {
    VL_MapLegendService* legend = nullptr;
    plat::SceneObject* slopePanel = nullptr;
    plat::SceneObject* aspectPanel = nullptr;
    // Both panels start hidden and are assigned by hand, so a panel seen active later was shown by
    // the code under test.
    void SetUp() override {
        plat::SceneObject* obj = plat::SceneObject::create("Legend");
        legend = obj->addComponent<VL_MapLegendService>();
        slopePanel = plat::SceneObject::create("SlopeLegend", obj);
        aspectPanel = plat::SceneObject::create("Aspects", obj);
        slopePanel->setActive(false);
        aspectPanel->setActive(false);
        legend->SlopeMapLegendPanel = slopePanel;
        legend->orientationUI = aspectPanel;
    }
};

TEST_F(Legend, TheSlopeLegendStepsAsideDuringATrackPreview) {
    // This one call switches both the slope shading and its panel on, and the second call below
    // switches both off.
    legend->toggleAvalancheDisplay();
    EXPECT_TRUE(s->isSlopesEnabled());
    EXPECT_TRUE(slopePanel->activeSelf());
    auto* preview = VL_TrackPreviewService::Instance();
    preview->previewEnabled = true;
    h.step();
    EXPECT_FALSE(slopePanel->activeSelf());
    // A second frame with the preview still running checks that the panel stays hidden and does
    // not flip back on alternate frames.
    h.step();
    EXPECT_FALSE(slopePanel->activeSelf());
    preview->previewEnabled = false;
    h.step();
    EXPECT_TRUE(slopePanel->activeSelf());
    legend->toggleAvalancheDisplay();
    EXPECT_FALSE(s->isSlopesEnabled());
    EXPECT_FALSE(slopePanel->activeSelf());
    // The panel came back once when the preview ended; this extra frame checks that it is not
    // brought back after slopes were switched off.
    h.step();
    EXPECT_FALSE(slopePanel->activeSelf());
}

TEST_F(Legend, DisablingSlopesHidesTheLegendEvenWhenItWasShownByHand) {
    // The argument false enables the shading without the legend, so the panel has to be shown
    // separately. Disabling slopes must then clear the flag and the panel all the same.
    s->enableSlopes(false);
    EXPECT_FALSE(legend->slopeLegendEnabled);
    legend->displaySlopeLegend(true);
    s->disableSlopes();
    EXPECT_FALSE(legend->slopeLegendEnabled);
    EXPECT_FALSE(slopePanel->activeSelf());
}

TEST_F(Legend, TheAspectPanelFollowsTheHighlightsFromTheNextFrame) {
    legend->toggleFlatsDisplay();
    EXPECT_TRUE(s->isFlatTerrainEnabled());
    s->enableOrient("SW");
    // Enabling an aspect does not touch the panel itself; the legend compares it with the active
    // aspects once per frame.
    h.step();
    EXPECT_TRUE(aspectPanel->activeSelf());
    // The toggle depends on the current selection: with SW alone on it clears everything, and with
    // nothing on it enables all eight. It never inverts the aspects one by one.
    legend->toggleOrientations(); // one on: all off
    EXPECT_TRUE(s->getActiveOrient().empty());
    EXPECT_TRUE(aspectPanel->activeSelf()) << "until the next frame";
    h.step();
    EXPECT_FALSE(aspectPanel->activeSelf());
    legend->toggleOrientations(); // none on: all eight
    EXPECT_EQ(s->getActiveOrient().size(), 8u);
    legend->disableAllOrientations();
    h.step();
    // Shown by hand while no aspect is on: one frame only.
    legend->enableTerrainAnalysisUI();
    EXPECT_TRUE(aspectPanel->activeSelf());
    h.step();
    EXPECT_FALSE(aspectPanel->activeSelf());
}

TEST_F(Legend, TheSlopeButtonStartsOffAndSwitchesByItsPicture) {
    // Slopes and grid are switched on before the button exists, so finding both off after its
    // first frame shows that the button resets them when it starts.
    s->enableSlopes();
    s->enableTerrainGrid();
    plat::SceneObject* obj = plat::SceneObject::create("SlopeBtn");
    auto* icon = obj->addComponent<plat::ui::Image>();
    auto* ctrl = obj->addComponent<VL_SlopeVisualisationCtrl>();
    ctrl->btnIcon = icon;
    // Two separate sprites are needed, because the checks tell the button's state by which sprite
    // its icon holds.
    ctrl->disabledSprite = plat::Sprite::create(plat::SpriteTexture::solid(1, 1, 0, 0, 0));
    ctrl->enabledSprite = plat::Sprite::create(plat::SpriteTexture::solid(1, 1, 255, 255, 255));
    h.step();
    EXPECT_EQ(icon->sprite(), ctrl->disabledSprite);
    EXPECT_FALSE(s->isSlopesEnabled());
    EXPECT_FALSE(s->isTerrainGridEnabled());
    ctrl->switchSlopeDisplay();
    EXPECT_EQ(icon->sprite(), ctrl->enabledSprite);
    EXPECT_TRUE(s->isSlopesEnabled());
    EXPECT_TRUE(slopePanel->activeSelf()) << "with its legend";
    ctrl->switchSlopeDisplay();
    EXPECT_EQ(icon->sprite(), ctrl->disabledSprite);
    EXPECT_FALSE(s->isSlopesEnabled());
    EXPECT_FALSE(slopePanel->activeSelf());
}

// Base-map buttons over a chooser of five layers.
struct LayerButtons : Shading {
    KaltoImageryProviderSwitcher* chooser = nullptr;
    struct Btn {
        VL_MapLayerBtnCtrl* ctrl;
        plat::SceneObject* mark;
        plat::ui::Text* text;
        plat::ui::Button* button;
    };
    void SetUp() override {
        // The batch is open for the whole setup, so the providers, the list and openView are all
        // filled in within its scope.
        plat::World::AwakeBatch batch(h.world());
        auto* multi = plat::SceneObject::create("Provider")->addComponent<MultiDataProvider>();
        plat::SceneObject* obj = plat::SceneObject::create("Layers");
        std::vector<OSMImageryProvider*> all;
        for (int i = 0; i < 5; ++i) {
            auto* l = obj->addComponent<OSMImageryProvider>();
            // Layers get the ids a to e, and the buttons address them by position: index 3 is the
            // layer named Layer d.
            l->providerID = std::string(1, static_cast<char>('a' + i));
            l->displayName = "Layer " + l->providerID;
            all.push_back(l);
        }
        chooser = obj->addComponent<KaltoImageryProviderSwitcher>();
        chooser->multiProvider = multi;
        for (auto* l : all)
            chooser->imageryProviders.emplace_back(l);
        // An empty function takes the place of opening a view, so choosing a layer has no effect
        // outside the chooser.
        chooser->openView = [](std::string_view) {};
    }
    // Builds a button with its label and selection mark as child objects. The id is a position in
    // the chooser's list and may lie outside it, as the test does with 7.
    Btn add(int id) {
        plat::SceneObject* obj = plat::SceneObject::create("MapLayerBtn" + std::to_string(id));
        Btn b{};
        b.button = obj->addComponent<plat::ui::Button>();
        b.text = plat::SceneObject::create("Text", obj)->addComponent<plat::ui::Text>();
        b.mark = plat::SceneObject::create("Select", obj);
        b.ctrl = obj->addComponent<VL_MapLayerBtnCtrl>();
        b.ctrl->providerID = id;
        b.ctrl->select = b.mark;
        b.ctrl->label = b.text;
        return b;
    }
};

TEST_F(LayerButtons, OnlyTheCurrentLayersButtonIsMarkedFromTheFrameTheSwitchTakesEffect) {
    // The stored choice is written before the first frame, so the chooser starts on layer 3 and
    // not on the first in the list.
    plat::Preferences::setInt("lastUsedProvider", 3);
    Btn first = add(0), second = add(3), outside = add(7);
    h.step(2);
    ASSERT_EQ(chooser->getCurrentProviderID(), 3);
    EXPECT_EQ(first.text->text(), "Layer a");
    EXPECT_EQ(second.text->text(), "Layer d");
    EXPECT_FALSE(first.mark->activeSelf());
    EXPECT_TRUE(second.mark->activeSelf());
    // Position 7 does not exist among five layers, and the whole button object is switched off,
    // not just its mark.
    EXPECT_FALSE(outside.ctrl->sceneObject().activeSelf()) << "no such layer in the list";

    // A click has two stages: the preference changes within the call, while the current layer and
    // the marks change in the next frame. Until then the mark shows the layer still in use, not
    // the one requested.
    first.button->onClick().invoke();
    EXPECT_EQ(plat::Preferences::getInt("lastUsedProvider", -1), 0) << "the choice is stored at once";
    EXPECT_TRUE(second.mark->activeSelf()) << "until the switch takes effect";
    h.step(); // the chooser switches in this frame's routines
    EXPECT_EQ(chooser->getCurrentProviderID(), 0);
    EXPECT_TRUE(first.mark->activeSelf());
    EXPECT_FALSE(second.mark->activeSelf());
}

} // namespace
