/*
 * Builds the login screen and connects it to a single SorvinLoginManager. The services go on an
 * object of their own, and the four panels share one canvas. Each panel is filled through the
 * column helpers, and its fields and panel object are then stored in the manager, which reads the
 * input and switches between panels through them. Button presses go back to the manager through
 * call.
 */
#include "app/scenes/LoginScene.h"

#include "app/SorvinLoadingMessageDisplay.h"
#include "app/scenes/AccountUi.h"
#include "app/scenes/LoadingMessageTemplates.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/ui/KaltoMessageBox.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "services/SorvinLoginManager.h"
#include "services/SorvinLoginRequests.h"

namespace vallora {
namespace {

using namespace accountui;

// Calls a member of the screen's controller while it is there.
std::function<void()> call(SorvinLoginManager* manager, void (SorvinLoginManager::*member)()) {
    // The handle and the member pointer are copied into the callback, so it depends on no local of
    // build. After the manager is destroyed the callback does nothing.
    plat::Handle<SorvinLoginManager> m(manager);
    return [m, member] {
        if (SorvinLoginManager* s = m.get()) (s->*member)();
    };
}

void build(plat::Scene&) {
    plat::SceneObject* services = plat::SceneObject::create("Services");
    placeService<VL_HTTPRequestUtils::VL_HTTPRequestProcessor>(*services);
    placeService<SorvinLoadingMessageDisplay>(*services);
    placeService<KaltoMessageBoxManager>(*services);
    placeService<SorvinLoginRequests>(*services);

    plat::SceneObject* screen = plat::SceneObject::create("LoginScreen");
    screen->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    auto* m = screen->addComponent<SorvinLoginManager>();

    // All four panels are created here without choosing which one shows; the manager needs every
    // panel pointer below to do that.
    Column first = column(screen, "LoginButtonsPanel", 380, 300);
    caption(first, "Title", "Login", 22);
    m->CheckEmailField = input(first, "CheckEmailField", "E-mail");
    button(first, "ContinueBtn", "Continue", call(m, &SorvinLoginManager::checkUserExists));
    button(first, "SocialLoginBtn", "Log in with the social login",
           call(m, &SorvinLoginManager::loginWithFacebook));
    button(first, "SkipBtn", "Continue without an account", call(m, &SorvinLoginManager::skipLogin));
    m->loginButtonsPanel = first.panel;

    Column exists = column(screen, "UserExistsPanel", 380, 160);
    caption(exists, "Notice", "This address already has an account", 16);
    // This LoginBtn only moves on to the login form, while the one in LoginView runs login itself.
    // BackBtn also appears in two panels, so a search by object name has to start from the right
    // panel.
    button(exists, "LoginBtn", "Log in", call(m, &SorvinLoginManager::switch2login));
    m->userExistsPanel = exists.panel;

    Column login = column(screen, "LoginView", 380, 300);
    caption(login, "Title", "Log in", 22);
    m->loginField = input(login, "LoginField", "E-mail");
    m->passwordField = input(login, "PasswordField", "Password");
    button(login, "LoginBtn", "Log in", call(m, &SorvinLoginManager::login));
    button(login, "ForgotPasswordBtn", "Forgot password", call(m, &SorvinLoginManager::forgotPassword));
    button(login, "BackBtn", "Back", call(m, &SorvinLoginManager::switch2LoginBtns));
    m->loginView = login.panel;

    Column signup = column(screen, "SignupView", 380, 390);
    caption(signup, "Title", "Sign up", 22);
    // The sign-up form has its own e-mail and password fields, separate from loginField and
    // passwordField, so text typed in one form does not appear in the other by itself.
    m->signupEmail = input(signup, "SignupEmail", "E-mail");
    m->password = input(signup, "Password", "Password");
    m->passwordConfirm = input(signup, "PasswordConfirm", "Password again");
    m->nickname = input(signup, "Nickname", "User name");
    m->newsletter = checkBox(signup, "Newsletter", "Send me the newsletter");
    button(signup, "SignupBtn", "Sign up", call(m, &SorvinLoginManager::signup));
    button(signup, "BackBtn", "Back", call(m, &SorvinLoginManager::switch2LoginBtns));
    m->signupView = signup.panel;
}

} // namespace

// The scene places a message box manager and a loading display, so their templates are registered
// along with it. The first-use tutorial registers the loading templates too, so a repeated
// registration has to stay harmless.
void registerLoginScene() {
    KaltoMessageBox::registerTemplates();
    registerLoadingMessageTemplates();
    plat::registerScene(SorvinLoginRequests::kLoginScene, build);
}

} // namespace vallora
