#pragma once
// The controller of the "Login" scene: a first step (an e-mail address, the social login or going
// on without an account), then the login form or the sign-up form, depending on whether the address
// has an account. Exactly one of the four panels is shown at a time. The requests and their answers
// belong to SorvinLoginRequests. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace plat {
class SceneObject;
namespace ui {
class InputField;
class Toggle;
} // namespace ui
} // namespace plat

class SorvinLoginManager : public plat::Component {
public:
    static constexpr const char* kSkipEvent = "UserSkipedLogin";

    // Scene-set.
    plat::Handle<plat::SceneObject> loginButtonsPanel, userExistsPanel, loginView, signupView;
    plat::Handle<plat::ui::InputField> CheckEmailField, loginField, passwordField;
    plat::Handle<plat::ui::InputField> signupEmail, password, passwordConfirm, nickname;
    plat::Handle<plat::ui::Toggle> newsletter;

    void switch2LoginBtns();
    void switch2UserExists();
    void switch2login();
    void switch2Signup();
    void initLoginField();
    void checkUserExists();
    void login();
    void loginWithFacebook();
    void signup();
    void SignupDone();
    void forgotPassword();
    void skipLogin();

protected:
    void start() override;

private:
    void showOnly(plat::SceneObject* panel);
};
