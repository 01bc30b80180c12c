#include "engine/tiles/KaltoTilePosition.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoVector3dHelper.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

void KaltoTilePosition::awake() {
    forceSubscribeForUpdate();
}

void KaltoTilePosition::onDestroy() {
    // At a scene teardown the updater may already be gone; the handle then reads as absent.
    if (KaltoTilePositionUpdater* u = updater_.get()) u->unsubscribeAll(this);
    updater_.reset();
}

void KaltoTilePosition::forceSubscribeForUpdate() {
    KaltoTilePositionUpdater* u = KaltoTilePositionUpdater::instance.get();
    if (!u) {
        plat::logError("KaltoTilePosition: no KaltoTilePositionUpdater in the scene, \"" +
                       sceneObject().name() + "\" will not follow the globe");
        return;
    }
    if (KaltoTilePositionUpdater* old = updater_.get(); old && old != u) old->unsubscribeAll(this);
    updater_ = u;
    u->subscribeTileForUpdate(this);
}

void KaltoTilePosition::setPosition(double x, double y, double z) {
    positionFromWorldCenter = Vector3d(x, y, z);
    updatePos();
}

void KaltoTilePosition::updatePos() {
    KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance();
    if (!config) return; // several configurations in the scene, already logged
    updatePos(config->globePosition);
}

void KaltoTilePosition::updatePos(const Vector3d& globePosition) {
    const plat::Vector3 p = KaltoVector3dHelper::toFloatVector(globePosition + positionFromWorldCenter);
    // A UI element (a marker on the world canvas) is placed through its rectangle, which drives its
    // transform.
    if (auto* rt = getComponent<plat::RectTransform>())
        rt->setPosition(p);
    else
        transform().setPosition(p);
}
