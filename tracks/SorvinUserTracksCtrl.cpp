/*
 * Forwards the library screen's buttons to the view manager and the geolocation service, and shows
 * one of the two list panels at a time, starting with the app's own.
 */
#include "tracks/SorvinUserTracksCtrl.h"

#include "app/Vallora_AppViewManager.h"
#include "platform/core/SceneObject.h"
#include "tracks/KaltoGeolocationService.h"

namespace {

// An unset panel is skipped, so the other one still switches.
void show(const plat::Handle<plat::SceneObject>& panel, bool on) {
    if (plat::SceneObject* p = panel.get()) p->setActive(on);
}

} // namespace

void SorvinUserTracksCtrl::hideWatchTrackList() {
    show(watchTrackList, false);
    show(valloraTrackList, true);
}

void SorvinUserTracksCtrl::displayWatchTrackList() {
    show(watchTrackList, true);
    show(valloraTrackList, false);
}

void SorvinUserTracksCtrl::unloadScene() {
    if (Vallora_AppViewManager* views = Vallora_AppViewManager::Instance()) views->switch2View("");
}

void SorvinUserTracksCtrl::ImportGPX() {
    if (KaltoGeolocationService* geolocation = KaltoGeolocationService::Instance()) geolocation->pickGPX();
}
