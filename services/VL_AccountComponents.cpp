/*
 * Connects scene objects to the account functions of SorvinLoginRequests, reading the stored
 * account at start or on update.
 */
#include "services/VL_AccountComponents.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "services/SorvinLoginRequests.h"

void VL_CheckUserToken::start() {
    if (auto* login = SorvinLoginRequests::Instance()) login->validateToken([](const auto&) {});
}

void VL_LoginBtnHandler::update() {
    if (plat::ui::Text* t = textMesh.get()) {
        const char* label = SorvinLoginRequests::UserHasAnAccount() ? "Logout" : "Login";
        // Sets the text only when it differs, so repeated updates leave an unchanged label alone.
        if (t->text() != label) t->setText(label);
    }
}

void VL_LoginBtnHandler::logout() {
    SorvinLoginRequests::logout(false);
}

void VL_HideIfUserDontHaveExtra::start() {
    // An empty `extra` is found in any role, so the object then stays visible.
    if (SorvinLoginRequests::getUserExtra().find(extra) == std::string::npos) sceneObject().setActive(false);
}
