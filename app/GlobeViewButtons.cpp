/*
 * Polls the globe camera every frame to turn the compass and to pick the 2D or 3D icon from the
 * tilt. The icon is also an input: a press on the view button reads the sprite on show to choose
 * the lock state, then puts the view back one frame later.
 */
#include "app/KaltoHeadingButton.h"
#include "app/VL_2DBtnHandler.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/VL_Location.h"
#include "platform/math/Transform.h"
#include "platform/ui/Image.h"

#include <cmath>

float KaltoHeadingButton::cameraHeading() {
    KaltoEarthCamera* cam = KaltoEarthCamera::Instance();
    plat::Transform* target = cam ? cam->getRotationTargetTransform() : nullptr;
    if (!target) return 0;
    float yaw = std::fmod(target->localEulerAngles().y, 360.f);
    // fmod keeps the sign of its input, so -450 gives -90 here and adding 360 makes it 270.
    if (yaw < 0) yaw += 360.f;
    return yaw;
}

void KaltoHeadingButton::headNorth() {
    if (KaltoEarthCamera* cam = KaltoEarthCamera::Instance()) cam->headNorth();
}

void KaltoHeadingButton::update() {
    transform().setLocalRotation(plat::angleAxis(cameraHeading(), plat::vec::forward));
}

void VL_2DBtnHandler::update() {
    KaltoEarthCamera* cam = KaltoEarthCamera::Instance();
    plat::ui::Image* img = btnImage.get();
    if (!cam || !img) return;
    img->setSprite(cam->currentTiltAngle < kTiltedThreshold ? Icon2D : Icon3D);
}

void VL_2DBtnHandler::ToggleViewMode() {
    KaltoEarthCamera* cam = KaltoEarthCamera::Instance();
    if (!cam) return;
    // Read before the lock changes and kept in members, so the deferred step can restore the same
    // place and altitude.
    lat = cam->getLat();
    lng = cam->getLng();
    targetAlt = cam->getRotationTargetAltitude();
    const plat::ui::Image* img = btnImage.get();
    cam->Locked2D = img && Icon2D && img->sprite() == Icon2D;
    auto* runner = VL_ExecuteNextFrameService::Instance();
    if (!runner) return;
    // A handle rather than this: the button may be gone by the next frame, and the step then does
    // nothing.
    plat::Handle<VL_2DBtnHandler> self(this);
    runner->executeNextFrame([self] {
        VL_2DBtnHandler* h = self.get();
        KaltoEarthCamera* camera = KaltoEarthCamera::Instance();
        if (!h || !camera) return;
        camera->setCoords(VL_Location(h->lat, h->lng, 0));
        camera->setRotationTargetAltitude(h->targetAlt);
        camera->setCameraXRotation(kTiltAngle);
    });
}
