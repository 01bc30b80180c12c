// The settings screen and its reusable settings components, over the real term tables.
#include "app/MenuTargets.h"
#include "app/SorvinAppParamsCtrl.h"
#include "app/VL_CanvasForceSize.h"
#include "app/VL_CustomSettingsInput.h"
#include "app/VL_LaunchViewCtrl.h"
#include "app/VL_SaveCheckBoxState.h"
#include "app/VL_UnitSystemConvertion.h"
#include "app/VL_switchLanguage.h"
#include "app/Vallora_AppViewManager.h"
#include "app/scenes/MapMenus.h"
#include "platform/core/World.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/app/ProgramScenes.h"

#include <gtest/gtest.h>

namespace {

// Each call becomes one string in a single vector, so a test can compare which calls were made and
// in what order with one check. The prefix of switch2View keeps its space even for an empty name,
// so a switch to no view is recorded as "view " and not as "view".
class RecordingTargets : public MenuTargets {
public:
    std::vector<std::string> trace;
    void switch2View(const std::string& v) override { trace.push_back("view " + v); }
    void startGame() override { trace.push_back("startGame"); }
    void openInBrowser(const std::string& url) override { trace.push_back("open " + url); }
    void emptyHttpCache() override { trace.push_back("emptyCache"); }
};

// Base for the settings tests. The conversion's static fields, the localization instance and the
// menu targets all live outside the fixture, so the constructor sets them and the destructor puts
// them back; otherwise a unit system chosen in one test would be the starting point of the next.
class Settings : public vtest::ProgramScenes {
protected:
    plat::LocalizationManager texts;
    std::shared_ptr<RecordingTargets> targets = std::make_shared<RecordingTargets>();

    Settings() {
        // Pins the starting language to English whatever machine runs the tests; the language test
        // relies on "EN" being the first label it sees.
        texts.setDeviceLocale("en_GB.UTF-8");
        texts.loadFolder(plat::LocalizationManager::defaultFolder());
        plat::LocalizationManager::setInstance(&texts);
        // The fixture keeps its own shared pointer, so a test can read the trace while the screen
        // calls through the installed interface.
        MenuTargets::set(targets);
        VL_UnitSystemConvertion::initDone = false;
        VL_UnitSystemConvertion::preferedUnitSystem = SystemOfMeasure::NotSet;
    }
    ~Settings() override {
        // A destructor's body runs before the members are destroyed, so the instance pointer is
        // cleared while texts is still alive and never refers to a dead object.
        MenuTargets::set(nullptr);
        plat::LocalizationManager::setInstance(nullptr);
        VL_UnitSystemConvertion::initDone = false;
        VL_UnitSystemConvertion::preferedUnitSystem = SystemOfMeasure::NotSet;
    }
    // A settings screen with its two labels.
    SorvinAppParamsCtrl* screen() {
        // The labels are assigned before the step below, because the tests read their texts as
        // soon as this method returns.
        auto* ctrl = plat::SceneObject::create("Params")->addComponent<SorvinAppParamsCtrl>();
        ctrl->toggleUnitSystemBtnTxt = plat::SceneObject::create("Unit")->addComponent<plat::ui::Text>();
        ctrl->currentLanguage = plat::SceneObject::create("Lang")->addComponent<plat::ui::Text>();
        // The language test goes through VL_switchLanguage::Instance() and dereferences it
        // unchecked, so the component has to exist along with the screen.
        plat::SceneObject::create("Language")->addComponent<VL_switchLanguage>();
        h->step();
        return ctrl;
    }
};

// The button names the system a press would switch to, not the one in use. NotSet shows the same
// label as Metric, so the first press goes from NotSet to Imperial and the second to Metric; these
// presses never lead back to NotSet.
TEST_F(Settings, TheUnitButtonNamesTheOtherSystemAndAFreshInstallCountsAsMetric) {
    SorvinAppParamsCtrl* s = screen();
    ASSERT_EQ(VL_UnitSystemConvertion::getCurrentSystemOfMeasure(), SystemOfMeasure::NotSet);
    EXPECT_EQ(s->toggleUnitSystemBtnTxt->text(), texts.getTranslation("AppParams/UseImperial"));
    s->toggleUnitSystem();
    EXPECT_EQ(VL_UnitSystemConvertion::getCurrentSystemOfMeasure(), SystemOfMeasure::Imperial);
    EXPECT_EQ(s->toggleUnitSystemBtnTxt->text(), texts.getTranslation("AppParams/UseMetric"));
    s->toggleUnitSystem();
    EXPECT_EQ(VL_UnitSystemConvertion::getCurrentSystemOfMeasure(), SystemOfMeasure::Metric);
    EXPECT_EQ(s->toggleUnitSystemBtnTxt->text(), texts.getTranslation("AppParams/UseImperial"));
}

TEST_F(Settings, TheLanguageToggleComparesTheShownCodeWithFRAndIsRestoredNextRun) {
    EXPECT_FALSE(plat::Preferences::hasKey("preferedLanguage")); // the device language stays
    SorvinAppParamsCtrl* s = screen();
    EXPECT_EQ(s->currentLanguage->text(), "EN");
    s->switchLanguage();
    EXPECT_EQ(texts.currentLanguage(), "French");
    EXPECT_EQ(s->currentLanguage->text(), "FR");
    EXPECT_EQ(plat::Preferences::getString("preferedLanguage"), "French");
    s->switchLanguage();
    EXPECT_EQ(texts.currentLanguage(), "English");
    EXPECT_EQ(s->currentLanguage->text(), "EN");

    // An unknown language is ignored and not stored.
    VL_switchLanguage::Instance()->switchLanguage("Klingon");
    EXPECT_EQ(texts.currentLanguage(), "English");
    EXPECT_EQ(plat::Preferences::getString("preferedLanguage"), "English");

    // Restored at creation; a stored language no longer shipped is ignored.
    plat::Preferences::setString("preferedLanguage", "French");
    plat::SceneObject::create("Again")->addComponent<VL_switchLanguage>();
    EXPECT_EQ(texts.currentLanguage(), "French");
    plat::Preferences::setString("preferedLanguage", "Klingon");
    plat::SceneObject::create("Gone")->addComponent<VL_switchLanguage>();
    // French is left from the component created just before. Seeing it here, and not English,
    // shows that an unknown stored name neither applies nor falls back to some default language.
    EXPECT_EQ(texts.currentLanguage(), "French");
}

// The limit is compared with the value before the step, not with the result. From 9.5 the press is
// accepted because 9.5 is below 10, giving 10.5; the next press finds 10.5 and is refused. Values
// outside the limits can therefore be shown and stored, but by less than one step.
TEST_F(Settings, ANumericSettingChecksItsLimitBeforeStepping) {
    struct Case {
        float start;
        bool up;
        std::vector<float> after; // the value after each press
    };
    const Case cases[] = {
        {9.5f, true, {10.5f, 10.5f, 10.5f}}, // past MaxValue by less than a step, then refused
        {1.5f, false, {0.5f, 0.5f}},         // likewise at MinValue 1
        {4.f, true, {5.f, 6.f, 7.f}},
    };
    for (const Case& c : cases) {
        auto* input = plat::SceneObject::create("Input")->addComponent<VL_CustomSettingsInput>();
        input->PrefToChange = "testSetting";
        input->limitValues = true;
        input->MaxValue = 10;
        input->MinValue = 1;
        input->defaultValue = c.start;
        // The three cases share one preference key. With this off, the start value comes from
        // defaultValue: the second case starts at 1.5 although the first one has stored 10.5.
        input->initWithPrefs = false;
        int changes = 0;
        input->valueChangeEvent.addListener([&] { ++changes; });
        // Gives the component its first frame before any press. The listener is already attached,
        // so an event raised during the start would be counted too and upset the total compared
        // below.
        h->step();
        int expectedChanges = 0;
        float last = c.start;
        for (float expected : c.after) {
            c.up ? input->increase() : input->decrease();
            EXPECT_FLOAT_EQ(input->defaultValue, expected) << c.start;
            // Adds 1 only if the value moved, since a refused press must raise no event. The first
            // case goes 9.5, 10.5, 10.5, 10.5 and expects one change; the last one moves three
            // times and expects three.
            expectedChanges += expected != last;
            last = expected;
        }
        EXPECT_EQ(changes, expectedChanges) << c.start;
        EXPECT_FLOAT_EQ(plat::Preferences::getFloat("testSetting"), last) << c.start;
        // Removed so that the next case does not run beside another input tied to the same key.
        plat::World::current().destroy(&input->sceneObject());
    }

    // Read back from the preference at start, titled by its term, shown in the general format.
    plat::Preferences::setFloat("uiScaleTest", 1.25f);
    // initWithPrefs keeps its default here, unlike in the cases above, so the start replaces
    // defaultValue with the stored 1.25.
    auto* input = plat::SceneObject::create("Read")->addComponent<VL_CustomSettingsInput>();
    input->PrefToChange = "uiScaleTest";
    input->LocKey = "AppParams/uiScale";
    input->titleTxt = plat::SceneObject::create("T")->addComponent<plat::ui::Text>();
    input->valueTxt = plat::SceneObject::create("V")->addComponent<plat::ui::Text>();
    h->step();
    EXPECT_FLOAT_EQ(input->defaultValue, 1.25f);
    EXPECT_EQ(input->titleTxt->text(), texts.getTranslation("AppParams/uiScale"));
    EXPECT_EQ(input->valueTxt->text(), "1.25");
}

TEST_F(Settings, ACheckBoxKeepsItsSceneStateUntilStoredThenRestoresAndStores) {
    auto make = [&](bool sceneState) {
        plat::SceneObject* obj = plat::SceneObject::create("Check");
        auto* toggle = obj->addComponent<plat::ui::Toggle>();
        // Set silently, as a state that comes with the scene: no change is announced, so the test
        // can check that merely starting up writes no preference.
        toggle->setIsOnWithoutNotify(sceneState);
        auto* save = obj->addComponent<VL_SaveCheckBoxState>();
        // The key is assigned only after addComponent has returned, so a stored state can be
        // applied no earlier than the step below. Without that step the returned toggle would
        // still show the scene's state.
        save->prefKey = "showThing";
        h->step();
        return toggle;
    };
    plat::ui::Toggle* first = make(true);
    EXPECT_TRUE(first->isOn());
    EXPECT_FALSE(plat::Preferences::hasKey("showThing"));
    first->setIsOn(false);
    // The fallback -1 tells a missing key from a stored 0, which a fallback of 0 would hide.
    EXPECT_EQ(plat::Preferences::getInt("showThing", -1), 0);

    plat::ui::Toggle* second = make(true); // stored 0 wins over the scene's state
    EXPECT_FALSE(second->isOn());
    second->setIsOnWithoutNotify(true); // a change nobody was told of, kept when disabled
    // Turning the object off writes the toggle's current state. This catches changes that raised
    // no event: the stored value goes from 0 to 1 only here.
    second->sceneObject().setActive(false);
    EXPECT_EQ(plat::Preferences::getInt("showThing", -1), 1);
}

TEST_F(Settings, TheFirstRunStoresTheWholeReferenceScaleAndCameraCanvasesKeepTheirs) {
    auto canvas = [](const char* name, plat::RenderMode mode, float scale) {
        auto* c = plat::SceneObject::create(name)->addComponent<plat::Canvas>();
        c->setRenderMode(mode);
        c->setScaleFactor(scale);
        return c;
    };
    plat::Canvas* reference = canvas("Reference", plat::RenderMode::ScreenSpaceOverlay, 2.75f);
    plat::Canvas* world3d = canvas("World", plat::RenderMode::WorldSpace, 1.f);
    plat::Canvas* camera = canvas("Camera", plat::RenderMode::ScreenSpaceCamera, 1.5f);
    auto* size = plat::SceneObject::create("Size")->addComponent<VL_CanvasForceSize>();
    size->referenceCanvas = reference;
    h->step();
    // The fraction is cut off, not rounded: 2.75 is stored as 2, where rounding would give 3. The
    // stored value is then applied to the reference canvas too, which loses its own 2.75.
    EXPECT_FLOAT_EQ(plat::Preferences::getFloat("UIScaleFactor5"), 2.f);
    EXPECT_FLOAT_EQ(reference->scaleFactor(), 2.f);
    EXPECT_FLOAT_EQ(world3d->scaleFactor(), 2.f);
    EXPECT_FLOAT_EQ(camera->scaleFactor(), 1.5f);
    // A new value takes effect at the next pass, on canvases made since as well.
    plat::Preferences::setFloat("UIScaleFactor5", 1.25f);
    // Created after the first pass, with a scale of 1. A list of canvases gathered once at the
    // start would miss it, and it would stay at 1.
    plat::Canvas* later = canvas("Later", plat::RenderMode::ScreenSpaceOverlay, 1.f);
    h->step();
    EXPECT_FLOAT_EQ(later->scaleFactor(), 1.25f);
    EXPECT_FLOAT_EQ(reference->scaleFactor(), 1.25f);
}

TEST_F(Settings, TheTwelfthHiddenClickStartsTheSimulatorAndPagesOpenOnTheProductSite) {
    SorvinAppParamsCtrl* s = screen();
    // Eleven calls must leave no trace at all. The twelfth starts the game first and then switches
    // to the empty view, and the vector comparison fixes that order.
    for (int i = 1; i <= 11; ++i)
        s->startParaglidingGame();
    EXPECT_TRUE(targets->trace.empty());
    s->startParaglidingGame();
    EXPECT_EQ(targets->trace, (std::vector<std::string>{"startGame", "view "}));
    s->startParaglidingGame();
    // The thirteenth call adds the same two entries again, 2 + 2 = 4, so the count does not begin
    // anew after the twelfth.
    EXPECT_EQ(targets->trace.size(), 4u);

    targets->trace.clear();
    s->openTerms();
    s->openPrivacy();
    s->EmptyCache();
    EXPECT_EQ(targets->trace,
              (std::vector<std::string>{"open " + SorvinAppParamsCtrl::productPage("/terms.html"),
                                        "open " + SorvinAppParamsCtrl::productPage("/privacy.html"),
                                        "emptyCache"}));
    // The expected strings above are built with productPage itself and would follow any change in
    // it, so the scheme is checked separately.
    EXPECT_TRUE(targets->trace[0].starts_with("open https://"));
}

TEST_F(Settings, TheMapsSettingsViewOpensFromTheSideMenuAndReplaysTheTutorial) {
    MenuTargets::set(nullptr); // the real view manager
    // Stored before the launch scene loads; the last check of this test must find the same 0 after
    // the tutorial has been replayed.
    plat::Preferences::setInt(kFirstUsePref, 0);
    world().loadScene(kLaunchSceneName);
    h->step(2);
    world().findObject("SideMenuBtn")->getComponent<plat::ui::Button>()->press();
    plat::SceneObject* entry = world().findObject("SettingsBtn");
    ASSERT_NE(entry, nullptr);
    entry->getComponent<plat::ui::Button>()->press();
    h->step();
    EXPECT_EQ(Vallora_AppViewManager::Instance()->getCurrentView(), vallora::kSettingsView);
    auto* params = world().findObjectOfType<SorvinAppParamsCtrl>();
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->toggleUnitSystemBtnTxt->text(), texts.getTranslation("AppParams/UseImperial"));
    params->DisplayTutorial();
    h->step();
    EXPECT_TRUE(shows(kFirstUseTutorialSceneName));
    // The fallback 1 differs from the expected 0, so the check fails if the replay sets the
    // preference and also if it removes it.
    EXPECT_EQ(plat::Preferences::getInt(kFirstUsePref, 1), 0); // untouched
}

} // namespace
