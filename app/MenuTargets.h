#pragma once
// What the menus and the settings screen call in the rest of the app, in one place. The default
// reaches the scene's services where they exist. A target whose service is not part of the
// program yet is a stand-in: it logs that the entry is not available yet and records the call
// (notBuiltCalls), so every entry leads somewhere visible. Tests replace the whole set with a
// recording one. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VL_LazyLoadedImage;

// A chosen place of the place search.
struct MenuSearchResult {
    std::string name;
    double latitude = 0, longitude = 0;
};

class MenuTargets {
public:
    virtual ~MenuTargets() = default;

    // The process-wide set (the default unless replaced; null restores the default).
    static MenuTargets& current();
    static void set(std::shared_ptr<MenuTargets> targets);

    // Accounts.
    virtual bool checkUserDataInPrefs();
    virtual void actionRequireAccount();
    // An analytics event without parameters.
    virtual void logEvent(const std::string& name);
    virtual void switch2View(const std::string& viewName);
    // Entries of the side menu and the toolbox.
    virtual void startMapDownloadProcedure();
    virtual void toggleTrackRecord();
    virtual bool isRecording();
    virtual void handleLiveTrackingStart();
    virtual bool livetrackingEnabled();
    virtual void updateTrackList();
    virtual void updateRouteList();
    virtual void pickLocationAndExecute(std::function<void(const MenuSearchResult&)> action);
    virtual void switchCameraToFreeMode();
    virtual void centerMapOnLocation(double latitude, double longitude);
    virtual void addSearchMarker(const MenuSearchResult& result);
    virtual void startRouteComputationTutorial();
    virtual void displayStravaActivities(int page, bool clearList);
    virtual void updateTopoList();
    virtual void startGame();
    virtual void startGameModeSelection();
    virtual void showPOIs();
    virtual void showAirspaceConfigScreen();
    virtual void toggleMeteo();
    virtual void toggleRiskMarkerDisplay();
    virtual bool showRiskMarkers();
    // Loads the avatar into `image` at once (not waiting for it to show); none: nothing.
    virtual void loadProfileImage(VL_LazyLoadedImage* image, const std::string& url);
    // Menus that the close-on-touch handler closes when they are in the scene.
    virtual void closeLayerPanel();
    virtual void closeLivetrackingEventsMenu();
    // The settings screen.
    virtual void emptyHttpCache();
    virtual void openBatterySettings();
    virtual void openInBrowser(const std::string& url);
    // The deep-link router.
    virtual void handleUrl(const std::string& url);

    // The stand-ins' calls, oldest first.
    const std::vector<std::string>& notBuiltCalls() const { return notBuiltCalls_; }

protected:
    void notBuilt(const std::string& call);

private:
    std::vector<std::string> notBuiltCalls_;
};
