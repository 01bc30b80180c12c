/*
 * Steps the camera through its modes on each press and shows the result as an icon. A press only
 * asks the camera to change; update reads the mode back every frame, so a change made elsewhere
 * shows up too. The camera and image handles are filled in start, and until then presses and
 * updates do nothing.
 */
#include "app/KaltoCameraFollowSwitcher.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "platform/ui/Image.h"
#include "tracks/KaltoUserMarkerDisplay.h"

void KaltoCameraFollowSwitcher::start() {
    earthCamera = KaltoEarthCamera::Instance();
    image = getComponent<plat::ui::Image>();
}

void KaltoCameraFollowSwitcher::switchCameraModes() {
    KaltoEarthCamera* cam = earthCamera.get();
    if (!cam) return;
    switch (cam->getCurrentCameraMode()) {
    case KaltoCameraMode::Free:
        switch2FollowMode();
        break;
    case KaltoCameraMode::Follow:
        switch2FollowHeadingMode();
        break;
    case KaltoCameraMode::FollowHeading:
        switch2FreeMode();
        break;
    // A press is ignored in this mode, so the button does not lead out of it.
    case KaltoCameraMode::DampedFollow:
        break;
    }
}

// The camera needs the marker service to know what to follow; if either is absent, the call
// changes nothing.
void KaltoCameraFollowSwitcher::switch2FollowMode() {
    auto* markers = KaltoUserMarkerDisplay::Instance();
    if (KaltoEarthCamera* cam = earthCamera.get(); cam && markers)
        cam->switch2FollowMode(markers->getMarker());
}

void KaltoCameraFollowSwitcher::switch2FollowHeadingMode() {
    auto* markers = KaltoUserMarkerDisplay::Instance();
    if (KaltoEarthCamera* cam = earthCamera.get(); cam && markers)
        cam->switch2FollowHeadingMode(markers->getMarker());
}

void KaltoCameraFollowSwitcher::switch2FreeMode() {
    if (KaltoEarthCamera* cam = earthCamera.get()) cam->switch2FreeMode();
}

void KaltoCameraFollowSwitcher::update() {
    KaltoEarthCamera* cam = earthCamera.get();
    plat::ui::Image* img = image.get();
    if (!cam || !img) return;
    switch (cam->getCurrentCameraMode()) {
    case KaltoCameraMode::FollowHeading:
        img->setSprite(followHeadingIcon);
        break;
    case KaltoCameraMode::Follow:
        img->setSprite(followIcon);
        break;
    // Covers Free and also DampedFollow, which has no icon of its own.
    default:
        img->setSprite(FreeIcon);
        break;
    }
}
