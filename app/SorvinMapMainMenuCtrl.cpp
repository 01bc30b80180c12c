/*
 * Turns each menu press into calls on MenuTargets::current(), which is asked for again on every
 * press and every frame, so no target is kept here. Recording, live tracking and the two lists go
 * through withAccount, which first checks for stored user data; the other entries run at once.
 * Nothing flows back from a press: update reads the recording and live state each frame and swaps
 * the start and stop buttons to match.
 */
#include "app/SorvinMapMainMenuCtrl.h"

#include "app/MenuTargets.h"
#include "app/SorvinToggleAnimatorState.h"
#include "app/VL_LazyLoadedImage.h"
#include "platform/core/SceneObject.h"
#include "services/ValloraUrls.h"

namespace {

// A handle whose object is gone or was never set is skipped. The activeSelf test matters because
// update calls this for four buttons every frame: setActive then runs only on a real change.
void show(const plat::Handle<plat::SceneObject>& obj, bool on) {
    if (plat::SceneObject* o = obj.get(); o && o->activeSelf() != on) o->setActive(on);
}

} // namespace

// The entry runs before withAccount returns and gets the same MenuTargets that passed the check.
// The template body lives in this source file, so only code here can use it.
template <typename F>
void SorvinMapMainMenuCtrl::withAccount(F&& entry) {
    MenuTargets& t = MenuTargets::current();
    if (!t.checkUserDataInPrefs()) {
        t.actionRequireAccount();
        return;
    }
    entry(t);
}

void SorvinMapMainMenuCtrl::start() {
    loadProfileImg();
}

// Polling means a recording or live session that starts or stops without this menu still shows the
// right button on the next frame.
void SorvinMapMainMenuCtrl::update() {
    MenuTargets& t = MenuTargets::current();
    const bool recording = t.isRecording();
    show(startRecordBtn, !recording);
    show(stopRecordBtn, recording);
    const bool live = t.livetrackingEnabled();
    show(startLiveBtn, !live);
    show(stopLiveBtn, live);
}

void SorvinMapMainMenuCtrl::loadProfileImg() {
    MenuTargets::current().loadProfileImage(profileImage.get(), ValloraUrls::getProfileImageUrl());
}

void SorvinMapMainMenuCtrl::openProfileScreen() {
    MenuTargets::current().switch2View("UserProfile");
}

void SorvinMapMainMenuCtrl::startMapDownloadProcedure() {
    MenuTargets::current().startMapDownloadProcedure();
}

void SorvinMapMainMenuCtrl::toggleTrackRecord() {
    withAccount([](MenuTargets& t) { t.toggleTrackRecord(); });
}

void SorvinMapMainMenuCtrl::actionRequireAccount() {
    MenuTargets::current().actionRequireAccount();
}

void SorvinMapMainMenuCtrl::toggleLivetracking() {
    withAccount([](MenuTargets& t) { t.handleLiveTrackingStart(); });
}

void SorvinMapMainMenuCtrl::DisplayUserTracksList() {
    withAccount([](MenuTargets& t) {
        t.switch2View("UserTracks");
        t.updateTrackList();
        t.logEvent("ClickedDisplayUserTracks");
    });
}

// Opens the same "UserTracks" view as the track list; the call to updateRouteList is what asks for
// routes instead.
void SorvinMapMainMenuCtrl::DisplayUserRoutesList() {
    withAccount([](MenuTargets& t) {
        t.logEvent("ClickedDisplayUserRoutes");
        t.switch2View("UserTracks");
        t.updateRouteList();
    });
}

// Static, so openSearch can pass it on as a plain function pointer and the search works without an
// instance of this menu.
void SorvinMapMainMenuCtrl::searchResultAction(const MenuSearchResult& result) {
    MenuTargets& t = MenuTargets::current();
    t.switchCameraToFreeMode();
    t.centerMapOnLocation(result.latitude, result.longitude);
    t.addSearchMarker(result);
}

void SorvinMapMainMenuCtrl::openSearch() {
    MenuTargets& t = MenuTargets::current();
    t.logEvent("ClickedLocationSearch");
    t.pickLocationAndExecute(&SorvinMapMainMenuCtrl::searchResultAction);
}

void SorvinMapMainMenuCtrl::openTopoList() {
    MenuTargets& t = MenuTargets::current();
    t.logEvent("ClickedShowTopoList");
    t.switch2View("TopoList");
    t.updateTopoList();
}

void SorvinMapMainMenuCtrl::openPOIs() {
    MenuTargets& t = MenuTargets::current();
    t.logEvent("ClickedShowPOI");
    t.showPOIs();
}

void SorvinMapMainMenuCtrl::toggleSearchView() {
    openSearch();
}

// Can be called at any time: switch2State1 does nothing when the menu is already in its first
// state.
void SorvinMapMainMenuCtrl::closeSideMenu() {
    if (SorvinToggleAnimatorState* a = animatorController.get()) a->switch2State1();
}

void SorvinMapMainMenuCtrl::StartRouteComputationTutorial() {
    MenuTargets& t = MenuTargets::current();
    t.logEvent("ClickedRouteComputationTutorial");
    t.startRouteComputationTutorial();
}

void SorvinMapMainMenuCtrl::strava() {
    MenuTargets& t = MenuTargets::current();
    t.switch2View("Strava");
    t.displayStravaActivities(1, true);
}

void SorvinMapMainMenuCtrl::showTopo() {
    openTopoList();
}

void SorvinMapMainMenuCtrl::startGame() {
    MenuTargets::current().startGame();
}

void SorvinMapMainMenuCtrl::openPOIsUI() {
    openPOIs();
}
