#pragma once
// The side menu of the map: account entries (profile, tracks, routes, recording, live tracking) and
// the main tools. Entries that need an account show only the login-required prompt when the user
// is logged out. Every entry goes through MenuTargets. Present only when the scene holds it.
// Main thread only.
#include "engine/core/KaltoSingletonNoAutoInstantiate.h"
#include "platform/core/Handle.h"

#include <string_view>

class SorvinToggleAnimatorState;
class VL_LazyLoadedImage;
struct MenuSearchResult;

class SorvinMapMainMenuCtrl : public KaltoSingletonNoAutoInstantiate<SorvinMapMainMenuCtrl> {
public:
    static constexpr std::string_view kTypeName = "SorvinMapMainMenuCtrl";

    plat::Handle<SorvinToggleAnimatorState> animatorController;
    plat::Handle<plat::SceneObject> startRecordBtn, stopRecordBtn, startLiveBtn, stopLiveBtn;
    plat::Handle<plat::SceneObject> NewFeaturePanel;
    plat::Handle<VL_LazyLoadedImage> profileImage;

    void openProfileScreen();
    void startMapDownloadProcedure();
    void toggleTrackRecord();
    void actionRequireAccount();
    void toggleLivetracking();
    void DisplayUserTracksList();
    void DisplayUserRoutesList();
    void toggleSearchView();
    void closeSideMenu();
    void StartRouteComputationTutorial();
    void strava();
    void showTopo();
    void startGame();
    void openPOIsUI();
    void loadProfileImg();

    // What both menus do with a chosen place: free camera, centred on it, a marker.
    static void searchResultAction(const MenuSearchResult& result);
    static void openSearch();
    static void openTopoList();
    static void openPOIs();

protected:
    void start() override;
    void update() override;

private:
    // Runs `entry` when the user is logged in, else only the login-required prompt.
    template <typename F>
    void withAccount(F&& entry);
};
