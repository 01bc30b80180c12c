// The side menu's entries, the toolbox fan and the close-on-touch handler, with the menus of the real
// "Map" scene where the screen matters.
#include "app/MenuTargets.h"
#include "app/SorvinMapMainMenuCtrl.h"
#include "app/SorvinToggleAnimatorState.h"
#include "app/VL_CloseMenusOnMapClickHandler.h"
#include "app/VL_LaunchViewCtrl.h"
#include "app/VL_ToolBoxBtnCtrl.h"
#include "app/scenes/MapMenus.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenService.h"
#include "tests/app/ProgramScenes.h"
#include "tests/support/engine/FingerInjector.h"
#include "tests/support/ui/UiHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Every call the menus make, in order (the queries are answered, not recorded).
class RecordingTargets : public MenuTargets {
public:
    // Tests set these flags directly to choose what the queries answer. Only riskMarkers is also
    // changed by a call, toggleRiskMarkerDisplay.
    bool loggedIn = false, recording = false, live = false, riskMarkers = false;
    // Each entry holds the call and its main arguments as text, so comparing one list checks which
    // calls were made, with what, and in which order.
    std::vector<std::string> trace;

    bool checkUserDataInPrefs() override { return loggedIn; }
    void actionRequireAccount() override { trace.push_back("requireAccount"); }
    void logEvent(const std::string& name) override { trace.push_back("event " + name); }
    void switch2View(const std::string& v) override { trace.push_back("view " + v); }
    void startMapDownloadProcedure() override { trace.push_back("download"); }
    void toggleTrackRecord() override { trace.push_back("toggleTrackRecord"); }
    bool isRecording() override { return recording; }
    void handleLiveTrackingStart() override { trace.push_back("liveStart"); }
    bool livetrackingEnabled() override { return live; }
    void updateTrackList() override { trace.push_back("updateTrackList"); }
    void updateRouteList() override { trace.push_back("updateRouteList"); }
    void pickLocationAndExecute(std::function<void(const MenuSearchResult&)> a) override {
        trace.push_back("pickLocation");
        // The callback is kept instead of run, so a test decides when the search result arrives.
        picked = std::move(a);
    }
    void switchCameraToFreeMode() override { trace.push_back("freeCamera"); }
    void centerMapOnLocation(double lat, double lng) override {
        // The cast cuts the fraction off, which keeps number formatting out of the trace: 45.87,
        // 6.88 becomes "center 45,6".
        trace.push_back("center " + std::to_string(int(lat)) + "," + std::to_string(int(lng)));
    }
    void addSearchMarker(const MenuSearchResult& r) override { trace.push_back("marker " + r.name); }
    void startRouteComputationTutorial() override { trace.push_back("routeTutorial"); }
    void displayStravaActivities(int page, bool clear) override {
        trace.push_back("strava " + std::to_string(page) + (clear ? " clear" : ""));
    }
    void updateTopoList() override { trace.push_back("updateTopoList"); }
    void startGame() override { trace.push_back("startGame"); }
    void startGameModeSelection() override { trace.push_back("gameModes"); }
    void showPOIs() override { trace.push_back("showPOIs"); }
    void showAirspaceConfigScreen() override { trace.push_back("airspaces"); }
    void toggleMeteo() override { trace.push_back("meteo"); }
    void toggleRiskMarkerDisplay() override {
        // The flag flips inside the call, so a menu that asks showRiskMarkers straight afterwards
        // gets the new state, as the button colour test needs.
        riskMarkers = !riskMarkers;
        trace.push_back("avalanche");
    }
    bool showRiskMarkers() override { return riskMarkers; }
    void loadProfileImage(VL_LazyLoadedImage*, const std::string&) override {
        trace.push_back("profileImage");
    }
    void closeLayerPanel() override { trace.push_back("closeLayerPanel"); }
    void closeLivetrackingEventsMenu() override { trace.push_back("closeLiveMenu"); }

    std::function<void(const MenuSearchResult&)> picked;
};

// The fixture installs one recorder as the menus' global target and removes it in its destructor.
// That body runs before the base class is destroyed, so the recorder is uninstalled while the
// harness still exists, and later tests do not inherit it.
class Menus : public vtest::ProgramScenes {
protected:
    std::shared_ptr<RecordingTargets> targets = std::make_shared<RecordingTargets>();
    Menus() { MenuTargets::set(targets); }
    ~Menus() override { MenuTargets::set(nullptr); }
};

using Trace = std::vector<std::string>;

TEST_F(Menus, SideMenuEntriesCallTheirTargetsInOrderAndAskForAnAccountFirst) {
    auto* menu = plat::SceneObject::create("Menu")->addComponent<SorvinMapMainMenuCtrl>();
    h->step();
    // The menu asks for the profile image when it starts; clearing drops that entry before the
    // cases are compared.
    targets->trace.clear();
    const Trace prompt = {"requireAccount"};
    struct Case {
        const char* entry;
        // A pointer to member lets one loop call every entry on the same menu object.
        void (SorvinMapMainMenuCtrl::*call)();
        Trace loggedIn;
        // When true, a logged-out user must get the account prompt and nothing else: no view
        // switch and no logged event before it.
        bool needsAccount;
    };
    // The order inside each list matters. The tracks entry logs its event last, for example, while
    // the routes entry logs it first.
    const Case cases[] = {
        {"openProfileScreen", &SorvinMapMainMenuCtrl::openProfileScreen, {"view UserProfile"}, false},
        {"startMapDownloadProcedure", &SorvinMapMainMenuCtrl::startMapDownloadProcedure, {"download"}, false},
        {"toggleTrackRecord", &SorvinMapMainMenuCtrl::toggleTrackRecord, {"toggleTrackRecord"}, true},
        {"actionRequireAccount", &SorvinMapMainMenuCtrl::actionRequireAccount, {"requireAccount"}, false},
        {"toggleLivetracking", &SorvinMapMainMenuCtrl::toggleLivetracking, {"liveStart"}, true},
        {"DisplayUserTracksList",
         &SorvinMapMainMenuCtrl::DisplayUserTracksList,
         {"view UserTracks", "updateTrackList", "event ClickedDisplayUserTracks"},
         true},
        {"DisplayUserRoutesList",
         &SorvinMapMainMenuCtrl::DisplayUserRoutesList,
         {"event ClickedDisplayUserRoutes", "view UserTracks", "updateRouteList"},
         true},
        {"toggleSearchView",
         &SorvinMapMainMenuCtrl::toggleSearchView,
         {"event ClickedLocationSearch", "pickLocation"},
         false},
        {"StartRouteComputationTutorial",
         &SorvinMapMainMenuCtrl::StartRouteComputationTutorial,
         {"event ClickedRouteComputationTutorial", "routeTutorial"},
         false},
        {"strava", &SorvinMapMainMenuCtrl::strava, {"view Strava", "strava 1 clear"}, false},
        {"showTopo",
         &SorvinMapMainMenuCtrl::showTopo,
         {"event ClickedShowTopoList", "view TopoList", "updateTopoList"},
         false},
        {"startGame", &SorvinMapMainMenuCtrl::startGame, {"startGame"}, false},
        {"openPOIsUI", &SorvinMapMainMenuCtrl::openPOIsUI, {"event ClickedShowPOI", "showPOIs"}, false},
    };
    // Each of the 13 entries runs logged in and logged out. The four that need an account change
    // their trace; the other nine must give the same one both times.
    for (const Case& c : cases)
        for (bool loggedIn : {true, false}) {
            targets->loggedIn = loggedIn;
            targets->trace.clear();
            (menu->*c.call)();
            EXPECT_EQ(targets->trace, (c.needsAccount && !loggedIn) ? prompt : c.loggedIn)
                << c.entry << (loggedIn ? " logged in" : " logged out");
        }

    // The place search's result: free camera, centred, a marker.
    targets->trace.clear();
    menu->toggleSearchView();
    // Calling an empty std::function would throw, so the test stops here if no callback was handed
    // over.
    ASSERT_TRUE(targets->picked);
    targets->picked(MenuSearchResult{"Aiguille", 45.87, 6.88});
    // The trace was not cleared after the search opened, so the list holds the opening calls
    // followed by the three the result causes.
    EXPECT_EQ(targets->trace, (Trace{"event ClickedLocationSearch", "pickLocation", "freeCamera",
                                     "center 45,6", "marker Aiguille"}));
}

TEST_F(Menus, RecordAndLiveButtonsFollowTheServices) {
    auto* menu = plat::SceneObject::create("Menu")->addComponent<SorvinMapMainMenuCtrl>();
    plat::SceneObject* objs[4];
    const char* names[] = {"Start", "Stop", "StartLive", "StopLive"};
    for (int i = 0; i < 4; ++i)
        objs[i] = plat::SceneObject::create(names[i]);
    menu->startRecordBtn = objs[0];
    menu->stopRecordBtn = objs[1];
    menu->startLiveBtn = objs[2];
    menu->stopLiveBtn = objs[3];
    h->step();
    // The recording and live queries leave no trace, so the image request is the only entry after
    // the first frame.
    EXPECT_EQ(targets->trace, Trace{"profileImage"}); // at start, at once
    EXPECT_TRUE(objs[0]->activeSelf());
    EXPECT_FALSE(objs[1]->activeSelf());
    targets->recording = true;
    targets->live = true;
    // Nothing tells the menu that the flags changed. It has to read the services again in its
    // frame update for the buttons to swap.
    h->step();
    EXPECT_FALSE(objs[0]->activeSelf());
    EXPECT_TRUE(objs[1]->activeSelf());
    EXPECT_FALSE(objs[2]->activeSelf());
    EXPECT_TRUE(objs[3]->activeSelf());
}

// A toolbox of three buttons laid out under each other, gathering at (0, 0).
struct Fan {
    VL_ToolBoxBtnCtrl* ctrl = nullptr;
    std::vector<plat::RectTransform*> buttons;
    // These positions both place the buttons and serve as the expected values once the fan is
    // open.
    const std::vector<plat::Vector2> laidOut = {{0, -40}, {0, -80}, {0, -120}};
};

Fan makeFan() {
    Fan f;
    plat::SceneObject* container = plat::SceneObject::create("Btns");
    container->addComponent<plat::RectTransform>();
    // The batch stays open until the function returns, so the controller wakes with BtnsContainer
    // already filled, although the container is only added after addComponent.
    plat::World::AwakeBatch batch(plat::World::current());
    for (std::size_t i = 0; i < f.laidOut.size(); ++i) {
        plat::RectTransform* b = plat::createUiObject("Btn" + std::to_string(i), container);
        b->setAnchoredPosition(f.laidOut[i]);
        f.buttons.push_back(b);
    }
    plat::SceneObject* obj = plat::SceneObject::create("ToolBox");
    f.ctrl = obj->addComponent<VL_ToolBoxBtnCtrl>();
    f.ctrl->BtnsContainer.emplace_back(container);
    return f;
}

TEST_F(Menus, TheToolboxFoldsAtCreationAndFansOutOneButtonAfterTheOther) {
    Fan f = makeFan();
    // No frame has run yet, so the positions were recorded at creation. They have to be taken
    // before the fold, which moves every button to (0, 0).
    ASSERT_EQ(f.ctrl->originalBtnPositions, f.laidOut);
    EXPECT_FALSE(f.ctrl->menuIsOpen);
    h->step(3);
    for (auto* b : f.buttons) {
        EXPECT_FALSE(b->sceneObject().activeSelf());
        EXPECT_EQ(b->anchoredPosition(), (plat::Vector2{0, 0}));
    }
    // closeMenu on a closed fan moves nothing.
    f.ctrl->closeMenu();
    EXPECT_TRUE(f.ctrl->activeTweens.empty());
    // The controller's own list leaves out opening moves, so the service's count is checked too:
    // nothing at all may be moving.
    EXPECT_EQ(plat::TweenService::current(world()).activeCount(), 0u);
    EXPECT_FALSE(f.ctrl->menuIsOpen);

    // Opening: button i arrives after 0.015 × (i + 1) s. Frames of 4 ms keep clear of the edges.
    f.ctrl->ToggleBtns();
    // The flag changes with the call, not when the buttons arrive.
    EXPECT_TRUE(f.ctrl->menuIsOpen);
    EXPECT_TRUE(f.ctrl->activeTweens.empty()); // opening moves are not kept
    // The moves end at 0.015, 0.030 and 0.045 s. Three frames make 0.012 s, too early for button
    // 0, and the fourth makes 0.016 s. In the same way 0.028 and 0.032 s surround the second end,
    // and 0.044 and 0.048 s the third.
    const int arrivesAtFrame[] = {4, 8, 12};   // 0.016, 0.032, 0.048 s
    for (int frame = 1; frame <= 12; ++frame) {
        h->step(1, 0.004f);
        for (std::size_t i = 0; i < f.buttons.size(); ++i) {
            // All buttons are switched on from the first frame, including those still on their
            // way.
            EXPECT_TRUE(f.buttons[i]->sceneObject().activeSelf());
            const bool there = f.buttons[i]->anchoredPosition() == f.laidOut[i];
            // The comparison works both ways: arriving a frame early fails just as arriving late
            // does. Positions are compared exactly, so a move must end on its target and not just
            // near it.
            EXPECT_EQ(there, frame >= arrivesAtFrame[i]) << "button " << i << " frame " << frame;
        }
    }
    // Closing: every button goes back and is switched off when its move ends.
    f.ctrl->ToggleBtns();
    EXPECT_FALSE(f.ctrl->menuIsOpen);
    // Closing moves are kept, one for each button, unlike the opening ones.
    EXPECT_EQ(f.ctrl->activeTweens.size(), 3u);
    // After 0.016 s only the first move has ended, so button 0 is off while button 2 is still
    // visible. The eight frames that follow bring the total to 0.048 s, past the last end at 0.045
    // s.
    h->step(4, 0.004f);
    EXPECT_FALSE(f.buttons[0]->sceneObject().activeSelf());
    EXPECT_TRUE(f.buttons[2]->sceneObject().activeSelf());
    h->step(8, 0.004f);
    for (auto* b : f.buttons) {
        EXPECT_FALSE(b->sceneObject().activeSelf());
        EXPECT_EQ(b->anchoredPosition(), (plat::Vector2{0, 0}));
    }
}

TEST_F(Menus, TheAvalancheButtonShowsWhetherTheRiskMarkersAreOn) {
    Fan f = makeFan();
    auto* bg = plat::SceneObject::create("Bg")->addComponent<plat::ui::Image>();
    f.ctrl->avalancheForecastBackground = bg;
    f.ctrl->toggleAvalancheForecast();
    // The colour is read without running a frame, so the toggle itself must update it.
    EXPECT_EQ(bg->color(), f.ctrl->activeBtnColor);
    f.ctrl->toggleAvalancheForecast();
    EXPECT_EQ(bg->color(), f.ctrl->defaultBtnColor);
    f.ctrl->flightSim();
    f.ctrl->displayAirspace();
    f.ctrl->toggleMeteo();
    // loggedIn is false here, so the list also shows that none of these buttons asks for an
    // account.
    EXPECT_EQ(targets->trace, (Trace{"avalanche", "avalanche", "gameModes", "airspaces", "meteo"}));
}

TEST_F(Menus, InTheMapSceneATouchOnTheGlobeClosesTheMenusOncePerNewTouch) {
    // With the first-use preference at 0, the launch scene goes on to the map instead of stopping
    // at the tutorial.
    plat::Preferences::setInt(kFirstUsePref, 0);
    world().loadScene(kLaunchSceneName);
    ASSERT_TRUE(shows(kMapSceneName));
    h->step(3);
    auto* toggle = world().findObjectOfType<SorvinToggleAnimatorState>();
    auto* fan = world().findObjectOfType<VL_ToolBoxBtnCtrl>();
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(fan, nullptr);
    ASSERT_NE(world().findObject(vallora::kToolBoxButton), nullptr);
    auto openBoth = [&] {
        // Both calls are toggles, so each is made only when its menu is closed; otherwise it would
        // close an open one.
        if (!toggle->state) toggle->toggleState();
        if (!fan->menuIsOpen) fan->ToggleBtns();
        // Five frames of normal length outlast the fan's 0.045 s, so a touch meets menus at rest.
        // The trace is cleared afterwards to leave the opening out of the count.
        h->step(5);
        targets->trace.clear();
    };
    auto closes = [&] {
        std::size_t n = 0;
        // One closeLayerPanel entry stands for one close; the comparison adds 1 when it matches
        // and 0 when not.
        for (const std::string& s : targets->trace)
            n += s == "closeLayerPanel";
        return n;
    };
    vtest::FingerInjector fingers(*h);
    const plat::Vector2 globe{400, 300};

    openBoth();
    ASSERT_TRUE(world().findObject("SideMenu") != nullptr);
    // Two fingers land in the same frame, and together they count as one new touch.
    fingers.frame({globe, globe + plat::Vector2{60, 0}});
    EXPECT_EQ(closes(), 1u);
    EXPECT_FALSE(toggle->state);
    EXPECT_FALSE(fan->menuIsOpen);
    EXPECT_EQ(targets->trace, (Trace{"closeLayerPanel", "closeLiveMenu"}));
    // One finger lifted, the other still down: no second close; nor while it drags.
    fingers.frame({globe});
    fingers.drag(globe, globe + plat::Vector2{50, 50}, 4);
    // The trace still holds the first close, so a count of 1 means that lifting a finger and
    // dragging added none.
    EXPECT_EQ(closes(), 1u);
    fingers.lift();

    // A touch that starts on a menu button closes nothing.
    openBoth();
    // The layout is brought up to date first, because the touch is aimed at the button's centre on
    // the screen.
    plat::Canvas::forceUpdateCanvases(world());
    const plat::Vector2 onButton = vtest::ui::screenCenter(world().findObject(vallora::kToolBoxButton));
    fingers.frame({onButton});
    fingers.lift();
    // openBoth cleared the trace, so the count starts from zero for this touch.
    EXPECT_EQ(closes(), 0u);
    EXPECT_TRUE(toggle->state);
}

} // namespace
