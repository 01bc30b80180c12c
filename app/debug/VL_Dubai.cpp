/*
 * Instantiates the template by name and hands the model to the map features service at the
 * header's coordinates; if no model results, it logs an error and `marker` stays null.
 */
#include "app/debug/VL_Dubai.h"

#include "layers/features/KaltoMapFeaturesService.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/math/MathTypes.h"

void VL_Dubai::start() {
    plat::SceneObject* model = plat::World::current().instantiate(gate);
    if (!model) {
        plat::logError("VL_Dubai: no template named \"" + gate + "\"");
        return;
    }
    marker = KaltoMapFeaturesService::Instance()->add3DMarker(
        model, kLatitude, kLongitude, 0.f, plat::Vector3(1.f, 1.f, 1.f), plat::identityQuat());
}
