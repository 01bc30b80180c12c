/*
 * Mirrors two stored preferences into the component's fields and into process-wide atomics. The
 * awake, start and update callbacks all re-read them through one function, while the static
 * readers touch only the atomics and so need neither a live component nor the preference store.
 */
#include "tracks/VL_UserParamsService.h"

#include "platform/core/Handle.h"
#include "platform/storage/Preferences.h"

#include <atomic>

namespace {
plat::Handle<VL_UserParamsService> gInstance;
std::atomic<float> gWalkSpeed{VL_UserParamsService::kDefaultWalkSpeed};
std::atomic<float> gUphillSpeed{VL_UserParamsService::kDefaultUphillSpeed};
} // namespace

VL_UserParamsService* VL_UserParamsService::Instance() {
    return gInstance.get();
}

float VL_UserParamsService::currentWalkSpeed() {
    return gWalkSpeed.load();
}

float VL_UserParamsService::currentUphillSpeed() {
    return gUphillSpeed.load();
}

void VL_UserParamsService::awake() {
    gInstance = this;
    readPreferences();
}

void VL_UserParamsService::start() {
    readPreferences();
}

void VL_UserParamsService::update() {
    readPreferences();
}

void VL_UserParamsService::onDestroy() {
    // Only the registered instance clears the handle, so destroying an older one leaves a newer
    // one in place.
    if (gInstance.get() == this) gInstance.reset();
}

void VL_UserParamsService::readPreferences() {
    walkSpeed = plat::Preferences::getFloat("UserWalkSpeed", kDefaultWalkSpeed);
    uphillSpeed = plat::Preferences::getFloat("UserUphillSpeed", kDefaultUphillSpeed);
    gWalkSpeed.store(walkSpeed);
    gUphillSpeed.store(uphillSpeed);
}
