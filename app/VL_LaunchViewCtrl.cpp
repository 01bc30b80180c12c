/*
 * Chooses the next scene from the stored first-use value, and leads from the permission step to
 * the map.
 */
#include "app/VL_LaunchViewCtrl.h"

#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/storage/Preferences.h"
#include "services/VL_AnalyticsWrapper.h"

const char* VL_LaunchViewCtrl::sceneForFirstUse(int firstUse) {
    // Only 1 opens the tutorial; any other value, such as 0 or 2, opens the map.
    return firstUse == 1 ? kFirstUseTutorialSceneName : kMapSceneName;
}

void VL_LaunchViewCtrl::awake() {
    world().loadScene(sceneForFirstUse(plat::Preferences::getInt(kFirstUsePref, 1)),
                      plat::LoadSceneMode::Single);
}

void VL_RequestAndroidPermission::start() {
    if (!plat::device::hasUserAuthorizedPermission(kFineLocation))
        plat::device::requestUserPermission(kFineLocation);
    world().loadScene(kMapSceneName, plat::LoadSceneMode::Single);
}

void VL_TrackSceneLoad::start() {
    const plat::Scene* active = world().activeScene();
    // With no active scene the event is still logged, with an empty name.
    VL_AnalyticsWrapper::LogEvent(kEvent, kSceneNameParameter, active ? active->name() : std::string());
}
