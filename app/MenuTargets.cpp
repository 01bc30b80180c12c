/*
 * Forwards menu actions to the services that carry them out, so that menus depend on one
 * replaceable object. Callers go through current(), and most calls then search the running scene
 * for their service at that moment. Nothing found is cached, so services may come and go with
 * scenes. When the service is absent, actions are either recorded through notBuilt, logged or
 * silently skipped, and state queries answer false.
 */
#include "app/MenuTargets.h"

#include "app/KaltoLayerPanelService.h"
#include "app/VL_LazyLoadedImage.h"
#include "app/Vallora_AppViewManager.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "layers/airspace/VL_AirspaceCtrl.h"
#include "layers/avalanche/VL_AvalancheForecastService.h"
#include "layers/poi/VL_POIService.h"
#include "layers/weather/VL_Meteo3D.h"
#include "live/PG_ParagliderGameStartService.h"
#include "live/VL_LiveTrackingService.h"
#include "offline/KaltoMapDownloadCtrl.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/SystemBrowser.h"
#include "services/SorvinLoginRequests.h"
#include "services/VL_AnalyticsWrapper.h"
#include "services/VL_DeepLinkHandlerService.h"
#include "services/VL_RequireAccountPopupUtil.h"
#include "services/VL_StravaCtrl.h"
#include "tracks/VL_TrackRecorderService.h"
#include "tracks/VL_UserTrackListService.h"

namespace {

// Built on first use, which avoids depending on the initialization order of globals in other
// source files.
std::shared_ptr<MenuTargets>& installed() {
    static std::shared_ptr<MenuTargets> t = std::make_shared<MenuTargets>();
    return t;
}

// The scene's service of that type, without creating one where the scene has none.
template <typename T>
T* inScene() {
    // The world can be absent too, and callers see that as a service that was not found. Each call
    // searches again, so do not keep the pointer across frames or scene changes.
    plat::World* w = plat::World::currentOrNull();
    return w ? w->findObjectOfType<T>() : nullptr;
}

} // namespace

// The reference is valid only while this set is installed: set() may destroy the old one, so fetch
// it again for each use.
MenuTargets& MenuTargets::current() {
    return *installed();
}

void MenuTargets::set(std::shared_ptr<MenuTargets> targets) {
    // The slot is never left empty, which lets current() dereference it unchecked. Passing null
    // installs a fresh default whose record of calls starts empty.
    installed() = targets ? std::move(targets) : std::make_shared<MenuTargets>();
}

// Repeats are kept: choosing the same entry twice adds two elements. The list belongs to this set
// and is not cleared by it.
void MenuTargets::notBuilt(const std::string& call) {
    plat::logInfoF("{} is not available yet", call);
    notBuiltCalls_.push_back(call);
}

// Goes to a static function, so unlike the scene lookups below it needs no service object in the
// scene.
bool MenuTargets::checkUserDataInPrefs() {
    return SorvinLoginRequests::checkUserDataInPrefs();
}
void MenuTargets::actionRequireAccount() {
    VL_RequireAccountPopupUtil::actionRequireAccount();
}
void MenuTargets::logEvent(const std::string& name) {
    VL_AnalyticsWrapper::LogEvent(name);
}
void MenuTargets::switch2View(const std::string& viewName) {
    // Without a view manager the request is dropped, with neither a log line nor a record.
    if (auto* views = inScene<Vallora_AppViewManager>()) views->switch2View(viewName);
}
void MenuTargets::startMapDownloadProcedure() {
    // The usual pattern for an action: use the service if the scene has it, otherwise record the
    // call under the service's and method's names. Looking it up never creates one.
    if (auto* download = inScene<KaltoMapDownloadCtrl>())
        download->startDownloadProcedure();
    else
        notBuilt("KaltoMapDownloadCtrl.startDownloadProcedure");
}
void MenuTargets::toggleTrackRecord() {
    if (auto* recorder = inScene<VL_TrackRecorderService>())
        recorder->toggleTrackRecord();
    else
        notBuilt("VL_TrackRecorderService.toggleTrackRecord");
}
bool MenuTargets::isRecording() {
    auto* recorder = inScene<VL_TrackRecorderService>();
    // An absent recorder counts as not recording, so callers need no separate check for the
    // service.
    return recorder && recorder->isRecording;
}
void MenuTargets::handleLiveTrackingStart() {
    if (auto* live = inScene<VL_LiveTrackingService>())
        live->HandleLiveTrackingStart();
    else
        notBuilt("VL_LiveTrackingService.HandleLiveTrackingStart");
}
bool MenuTargets::livetrackingEnabled() {
    auto* live = inScene<VL_LiveTrackingService>();
    // False means either that tracking is off or that the scene has no tracking service; callers
    // cannot tell the two apart.
    return live && live->livetrackingEnabled;
}
void MenuTargets::updateTrackList() {
    if (auto* list = inScene<VL_UserTrackListService>())
        list->updateTrackList();
    else
        notBuilt("VL_UserTrackListService.updateTrackList");
}
void MenuTargets::updateRouteList() {
    // Routes and tracks are refreshed by the same service, through separate methods, so updating
    // one list does not call for the other.
    if (auto* list = inScene<VL_UserTrackListService>())
        list->UpdateRouteList();
    else
        notBuilt("VL_UserTrackListService.UpdateRouteList");
}
void MenuTargets::pickLocationAndExecute(std::function<void(const MenuSearchResult&)>) {
    notBuilt("VL_LocationSearchService.pickLocationAndExecute");
}
void MenuTargets::switchCameraToFreeMode() {
    // Looks the camera up in the scene and does nothing where there is none, for example on a
    // screen without a globe.
    if (auto* camera = inScene<KaltoEarthCamera>()) camera->switch2FreeMode();
}
void MenuTargets::centerMapOnLocation(double, double) {
    notBuilt("VL_LocationSearchService.centerMapOnLocation");
}
void MenuTargets::addSearchMarker(const MenuSearchResult&) {
    notBuilt("VL_LocationSearchService.addMarker");
}
void MenuTargets::startRouteComputationTutorial() {
    notBuilt("VL_RouteComputationCtrl.startTutorial");
}
void MenuTargets::displayStravaActivities(int page, bool clearList) {
    // Both arguments pass through unchanged; page numbering and clearing are up to the service.
    if (auto* strava = inScene<VL_StravaCtrl>())
        strava->UpdateAndDisplayActivities(page, clearList);
    else
        notBuilt("VL_StravaCtrl.UpdateAndDisplayActivities");
}
void MenuTargets::updateTopoList() {
    notBuilt("VL_TopoListCtrl.updateList");
}
void MenuTargets::startGame() {
    if (auto* game = inScene<PG_ParagliderGameStartService>())
        game->StartGame();
    else
        notBuilt("PG_ParagliderGameStartService.StartGame");
}
void MenuTargets::startGameModeSelection() {
    // Shares its service with startGame but enters at the mode selection instead of starting the
    // game directly.
    if (auto* game = inScene<PG_ParagliderGameStartService>())
        game->StartModeSelection();
    else
        notBuilt("PG_ParagliderGameStartService.StartModeSelection");
}
void MenuTargets::showPOIs() {
    if (auto* poi = inScene<VL_POIService>())
        poi->showUI();
    else
        notBuilt("VL_POIService.showUI");
}
void MenuTargets::showAirspaceConfigScreen() {
    if (auto* airspaces = inScene<VL_AirspaceCtrl>())
        airspaces->showAirSpaceConfigScreen();
    else
        notBuilt("VL_AirspaceCtrl.showAirSpaceConfigScreen");
}
void MenuTargets::toggleMeteo() {
    if (auto* meteo = inScene<VL_Meteo3D>())
        meteo->toggletMeteo();
    else
        notBuilt("VL_Meteo3D.toggletMeteo");
}
void MenuTargets::toggleRiskMarkerDisplay() {
    if (auto* avalanche = inScene<VL_AvalancheForecastService>())
        avalanche->toggleRiskMarkerDisplay();
    else
        notBuilt("VL_AvalancheForecastService.toggleRiskMarkerDisplay");
}
bool MenuTargets::showRiskMarkers() {
    auto* avalanche = inScene<VL_AvalancheForecastService>();
    // Read from the service each time rather than remembered here, so it stays right after a
    // toggle made elsewhere.
    return avalanche && avalanche->showRiskMarkers;
}
void MenuTargets::loadProfileImage(VL_LazyLoadedImage* image, const std::string& url) {
    // The false flag is what asks for an immediate load instead of one that waits for the image to
    // show.
    if (image) image->loadImage(url, false);
}
void MenuTargets::closeLayerPanel() {
    // Uses the panel's own singleton access, which creates nothing. The panel ignores the call
    // when already closed, so this may be called on every touch.
    if (auto* panel = KaltoLayerPanelService::Instance()) panel->closeLayerPanel();
}
void MenuTargets::closeLivetrackingEventsMenu() {
    // The live-tracking events menu is not part of the program yet: nothing to close.
}
void MenuTargets::emptyHttpCache() {
    // With no request processor in the scene the call has no effect and reports nothing.
    if (auto* processor = inScene<VL_HTTPRequestUtils::VL_HTTPRequestProcessor>()) processor->emptyCache();
}
void MenuTargets::openBatterySettings() {
    plat::device::openBatterySettings();
}
void MenuTargets::openInBrowser(const std::string& url) {
    // The caller gets no result: a failure to open the page ends here as a warning with the
    // reason.
    if (plat::Status st = plat::SystemBrowser::openURL(url); !st)
        plat::logWarningF("Page not opened: {}", st.error().message);
}
void MenuTargets::handleUrl(const std::string& url) {
    // A missing router is only logged, not added to notBuiltCalls, and the link is not kept for
    // later.
    if (auto* router = inScene<VL_DeepLinkHandlerService>())
        router->handleUrl(url);
    else
        plat::logWarning("No deep-link router in the scene; link not followed");
}
