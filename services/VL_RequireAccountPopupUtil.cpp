#include "services/VL_RequireAccountPopupUtil.h"

#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/i18n/LocalizationManager.h"
#include "services/SorvinLoginRequests.h"

KaltoMessageBox* VL_RequireAccountPopupUtil::syncRequireLogin() {
    const auto& terms = plat::LocalizationManager::instance();
    KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance();
    if (!boxes) return nullptr;
    return boxes->newMultipleButtonMessageBox(
        terms.getTranslation(kSyncRequireLoginTerm),
        {KaltoMessageBoxManager::kOkButtonName, terms.getTranslation(kLoginButtonTerm)},
        {[] {}, [] { SorvinLoginRequests::logout(false); }});
}
