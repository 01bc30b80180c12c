#include "app/VL_SaveCheckBoxState.h"

#include "platform/core/SceneObject.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Toggle.h"

void VL_SaveCheckBoxState::awake() {
    toggle = sceneObject().getComponent<plat::ui::Toggle>();
}

void VL_SaveCheckBoxState::start() {
    plat::ui::Toggle* t = toggle.get();
    if (!t) return;
    if (plat::Preferences::hasKey(prefKey)) t->setIsOn(plat::Preferences::getInt(prefKey) == 1);
    listener_ = t->onValueChanged().addListener(
        [key = prefKey](bool on) { plat::Preferences::setInt(key, on ? 1 : 0); });
    listening_ = true;
}

void VL_SaveCheckBoxState::onDisable() {
    if (plat::ui::Toggle* t = toggle.get()) plat::Preferences::setInt(prefKey, t->isOn() ? 1 : 0);
}

void VL_SaveCheckBoxState::onDestroy() {
    if (plat::ui::Toggle* t = toggle.get(); t && listening_) t->onValueChanged().removeListener(listener_);
}
