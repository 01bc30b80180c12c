#include "app/VL_switchLanguage.h"

#include "platform/i18n/LocalizationManager.h"

std::string VL_switchLanguage::getCurrentLanguage() {
    std::string code = plat::LocalizationManager::instance().currentLanguageCode();
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return code;
}
