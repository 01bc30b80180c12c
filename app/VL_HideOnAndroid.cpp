/*
 * Each component makes one decision about visibility, at creation, at start, after a delay or on
 * every update, and applies it with setActive. The delayed ones go through the next-frame service.
 */
#include "app/VL_HideOnAndroid.h"

#include "app/MenuTargets.h"
#include "app/VL_ExecuteNextFrameService.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/storage/Preferences.h"
#include "services/VL_AnalyticsWrapper.h"

namespace {

void setActive(plat::SceneObject* o, bool on) {
    // Accepts a null object and skips calls that would change nothing.
    if (o && o->activeSelf() != on) o->setActive(on);
}

} // namespace

void VL_HideOnAndroid::awake() {
    sceneObject().setActive(false);
}

void VL_DisableOnPlatform::awake() {
    if (plat::device::runningPlatform() == platformToDisable) sceneObject().setActive(false);
}

void VL_HideAfterSeconds::start() {
    VL_ExecuteNextFrameService* later = VL_ExecuteNextFrameService::Instance();
    if (!later) return;
    // Captures a handle to the object, not the component, which may be gone when the time is up.
    later->executeInSeconds(
        [obj = plat::Handle<plat::SceneObject>(&sceneObject())] { setActive(obj.get(), false); }, hideAfter);
}

void VL_HideIfPrefNotSet::awake() {
    if (!plat::Preferences::hasKey(prefKey)) sceneObject().setActive(false);
}

void VL_HideOnPrefBool::update() {
    // With no stored value the default decides: 0 shows the object, 1 hides it.
    setActive(objectToHide.get(), plat::Preferences::getInt(prefKey, hideIfPrefNotSet) != 1);
}

void VL_RemoteSettingsHide::start() {
    plat::Handle<plat::SceneObject> obj(&sceneObject());
    // The setting name is copied, so the delayed run does not touch this component.
    auto apply = [obj, key = SettingName] {
        setActive(obj.get(), VL_AnalyticsWrapper::getRemoteSettingBool(key));
    };
    apply();
    // The second run picks up a value that changed during the delay.
    if (VL_ExecuteNextFrameService* later = VL_ExecuteNextFrameService::Instance())
        later->executeInSeconds(apply, delay);
}

void VL_NewfeatureBtnCtrl::fixedUpdate() {
    if (world().realtimeSinceStartup() > kShownSeconds) hideNewFeaturePanel();
}

void VL_NewfeatureBtnCtrl::hideNewFeaturePanel() {
    sceneObject().setActive(false);
}

void VL_OpenUrl::open() {
    MenuTargets::current().openInBrowser(url);
}
