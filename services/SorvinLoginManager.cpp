#include "services/SorvinLoginManager.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/SystemBrowser.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "services/SorvinLoginRequests.h"
#include "services/VL_AnalyticsWrapper.h"
#include "services/ValloraUrls.h"

namespace {

std::string textOf(const plat::Handle<plat::ui::InputField>& field) {
    return field ? field->text() : std::string();
}

} // namespace

void SorvinLoginManager::start() {
    initLoginField();
    switch2LoginBtns();
    if (plat::Preferences::getInt(SorvinLoginRequests::kShowSignupFormKey, 0) == 1) switch2Signup();
    plat::Preferences::setInt(SorvinLoginRequests::kShowSignupFormKey, 0);
}

void SorvinLoginManager::showOnly(plat::SceneObject* panel) {
    for (const auto& p : {loginButtonsPanel, userExistsPanel, loginView, signupView})
        if (plat::SceneObject* o = p.get()) o->setActive(o == panel);
}

void SorvinLoginManager::switch2LoginBtns() {
    showOnly(loginButtonsPanel.get());
}

void SorvinLoginManager::switch2UserExists() {
    showOnly(userExistsPanel.get());
}

void SorvinLoginManager::switch2login() {
    showOnly(loginView.get());
    if (auto* f = loginField.get()) f->setText(textOf(CheckEmailField));
}

void SorvinLoginManager::switch2Signup() {
    showOnly(signupView.get());
}

void SorvinLoginManager::initLoginField() {
    if (auto* f = CheckEmailField.get()) f->setText(SorvinLoginRequests::getUserEmail());
}

void SorvinLoginManager::checkUserExists() {
    SorvinLoginRequests* requests = SorvinLoginRequests::Instance();
    if (!requests) return;
    plat::Handle<SorvinLoginManager> self(this);
    requests->checkUserExists(
        textOf(CheckEmailField),
        [self] {
            if (auto* s = self.get()) s->switch2login();
        },
        [self] {
            if (auto* s = self.get()) s->switch2Signup();
        });
}

void SorvinLoginManager::login() {
    if (auto* requests = SorvinLoginRequests::Instance())
        requests->sendLoginRequest(textOf(loginField), textOf(passwordField));
}

void SorvinLoginManager::loginWithFacebook() {
    if (auto* requests = SorvinLoginRequests::Instance()) requests->sendFacebookLoginRequest();
}

void SorvinLoginManager::signup() {
    if (auto* requests = SorvinLoginRequests::Instance())
        requests->sendSignUpRequest(textOf(password), textOf(signupEmail), textOf(nickname),
                                    newsletter && newsletter->isOn());
}

void SorvinLoginManager::SignupDone() {
    initLoginField();
}

void SorvinLoginManager::forgotPassword() {
    if (plat::Status s = plat::SystemBrowser::openURL(ValloraUrls::getForgotPasswordUrl()); !s)
        plat::logError("Password page not opened: " + s.error().message);
}

void SorvinLoginManager::skipLogin() {
    VL_AnalyticsWrapper::LogEvent(kSkipEvent);
    SorvinLoginRequests::loadMap();
}
