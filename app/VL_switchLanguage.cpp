/*
 * Restores the stored UI language at creation and stores a new choice only after the localisation
 * manager has accepted its name, so an unknown name never replaces a good one.
 */
#include "app/VL_switchLanguage.h"

#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"

void VL_switchLanguage::awake() {
    const std::string stored = plat::Preferences::getString(kPrefKey);
    if (!stored.empty()) switchLanguage(stored);
}

void VL_switchLanguage::switchLanguage(const std::string& language) {
    plat::LocalizationManager& texts = plat::LocalizationManager::instance();
    if (!texts.hasLanguage(language)) return;
    texts.setCurrentLanguage(language);
    plat::Preferences::setString(kPrefKey, language);
}

std::string VL_switchLanguage::getCurrentLanguage() {
    std::string code = plat::LocalizationManager::instance().currentLanguageCode();
    // Only ASCII letters change: "pt-br" becomes "PT-BR", with the hyphen kept.
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return code;
}
