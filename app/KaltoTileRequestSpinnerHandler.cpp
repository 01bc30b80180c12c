#include "app/KaltoTileRequestSpinnerHandler.h"

#include "engine/requests/RequestProcessor.h"
#include "platform/core/World.h"

void KaltoTileRequestSpinnerHandler::update() {
    // Look the processor up without creating one: a scene without downloads shows no spinner.
    if (!reqP) reqP = world().findObjectOfType<RequestProcessor>();
    const RequestProcessor* p = reqP.get();
    const bool loading =
        p && (p->runningParallelRequestsForImagery > 0 || p->runningParallelRequestsForTerrain > 0);
    if (plat::SceneObject* s = spinner.get(); s && s->activeSelf() != loading) s->setActive(loading);
}
