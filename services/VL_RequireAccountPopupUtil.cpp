/*
 * Builds the boxes that ask the user to log in: a public method picks the message and the first
 * button, and prompt adds the login button and shows the box. The first button has an empty
 * action.
 */
#include "services/VL_RequireAccountPopupUtil.h"

#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/i18n/LocalizationManager.h"
#include "services/SorvinLoginRequests.h"

#include <string>

namespace {

std::string term(const char* name) {
    return plat::LocalizationManager::instance().getTranslation(name);
}

void prompt(const std::string& text, const std::string& firstButton) {
    KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance();
    // Without a message box manager nothing is shown and the caller is not told.
    if (!boxes) return;
    boxes->newMultipleButtonMessageBox(
        text, {firstButton, term(VL_RequireAccountPopupUtil::kLoginButtonTerm)},
        {KaltoMessageBox::Action{}, [] { SorvinLoginRequests::logout(false); }});
}

} // namespace

void VL_RequireAccountPopupUtil::actionRequireAccount() {
    prompt(term(kRequireLoginTerm), term(kCancelTerm));
}

void VL_RequireAccountPopupUtil::syncRequireLogin() {
    prompt(term(kSyncRequireLoginTerm), KaltoMessageBoxManager::kOkButtonName);
}

void VL_RequireAccountPopupUtil::joiningGroupsRequireLogin() {
    // This text is a literal, so it goes to the box without passing through term().
    prompt(kJoinGroupText, KaltoMessageBoxManager::kOkButtonName);
}
