/*
 * Keeps the value in defaultValue: start loads it, each accepted step saves it and fires the
 * event, and update rewrites the label every frame.
 */
#include "app/VL_CustomSettingsInput.h"

#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Text.h"

void VL_CustomSettingsInput::start() {
    if (initWithPrefs) defaultValue = plat::Preferences::getFloat(PrefToChange, defaultValue);
    if (plat::ui::Text* t = titleTxt.get())
        t->setText(LocKey.empty() ? ParamTitle
                                  : plat::LocalizationManager::instance().getTranslation(LocKey));
}

void VL_CustomSettingsInput::update() {
    if (plat::ui::Text* t = valueTxt.get()) t->setText(plat::floatText(defaultValue));
}

// Saved before the event, so a listener that reads the preference gets the new value.
void VL_CustomSettingsInput::store() {
    plat::Preferences::setFloat(PrefToChange, defaultValue);
    valueChangeEvent.invoke();
}

void VL_CustomSettingsInput::increase() {
    // With MaxValue 10 and increment 4, a value of 8 steps to 12, and the next press is refused.
    if (limitValues && defaultValue >= MaxValue) return;
    defaultValue += increment;
    store();
}

void VL_CustomSettingsInput::decrease() {
    if (limitValues && defaultValue <= MinValue) return;
    defaultValue -= increment;
    store();
}
