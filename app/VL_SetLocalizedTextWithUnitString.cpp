#include "app/VL_SetLocalizedTextWithUnitString.h"

#include "platform/core/SceneObject.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/ui/Text.h"

void VL_SetLocalizedTextWithUnitString::awake() {
    targetTxt = getComponent<plat::ui::Text>();
}

std::string VL_SetLocalizedTextWithUnitString::composedText() const {
    std::string text = plat::LocalizationManager::instance().getTranslation(LocString);
    if (mesureUnit != UnitOfMeasure::none)
        text += " (" + VL_UnitSystemConvertion::getUnitString(mesureUnit) + ")";
    return text;
}

void VL_SetLocalizedTextWithUnitString::update() {
    if (plat::ui::Text* t = targetTxt.get()) t->setText(composedText());
}
