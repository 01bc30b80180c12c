/*
 * Every frame the main camera's squared distance from the engine origin is compared with the
 * threshold, and beyond it the globe centre is moved and the listeners registered at creation are
 * called with the camera's position as the shift. The globe centre is written before the event is
 * raised, so a listener that reads it gets the new value.
 */
#include "engine/camera/KaltoKeepCameraNearOrigin.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoVector3dHelper.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

void KaltoKeepCameraNearOrigin::awake() {
    cam = plat::Camera::main(world());
    // Looked up, not created: a scene without a globe camera moves only its positioned objects.
    earthCam = world().findObjectOfType<KaltoEarthCamera>(true);
    if (earthCam)
        recenterEvent.addListener([camera = earthCam](plat::Vector3 shift) {
            // The handle is resolved at each call, so a rig destroyed after registration is
            // skipped instead of dereferenced.
            if (KaltoEarthCamera* c = camera.get()) c->recenterCameraOnOrigin(shift);
        });
    plat::Handle<KaltoTilePositionUpdater> updater = KaltoTilePositionUpdater::instance;
    if (!updater) {
        plat::logError(
            "KaltoKeepCameraNearOrigin: no KaltoTilePositionUpdater in the scene, positioned objects "
            "will not follow the floating origin");
        // The rig's listener, if added above, stays registered; only the tile updater's is left
        // out.
        return;
    }
    recenterEvent.addListener([updater](plat::Vector3 shift) {
        if (KaltoTilePositionUpdater* u = updater.get()) u->worldPosChanged(shift);
    });
}

plat::Camera* KaltoKeepCameraNearOrigin::camera() {
    if (!cam) cam = plat::Camera::main(world());
    return cam.get();
}

void KaltoKeepCameraNearOrigin::update() {
    plat::Camera* c = camera();
    if (!c) return;
    const plat::Vector3 p = c->transform().position();
    if (p.x * p.x + p.y * p.y + p.z * p.z > threshold) recenter();
}

void KaltoKeepCameraNearOrigin::recenter() {
    plat::Camera* c = camera();
    if (!c) return;
    KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance();
    if (!config) return; // several configurations in the scene, already logged
    // With the camera at (1200, 0, 0), a globe centre of (0, -3189068.5, 0) becomes (-1200,
    // -3189068.5, 0), and the listeners receive (1200, 0, 0).
    config->globePosition -= KaltoVector3dHelper::toDoubleVector(c->transform().position());
    // Read again: nothing has moved yet, the listeners do the moving.
    recenterEvent.invoke(c->transform().position());
}
