#pragma once
// Small components that put the account state to work in a scene. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace plat::ui {
class Text;
}

// Re-validates the stored token when its scene starts, so the stored names and role are refreshed
// from the server; the token itself is neither changed nor cleared.
class VL_CheckUserToken : public plat::Component {
protected:
    void start() override;
};

// The label of the login/logout button: "Logout" while an account is stored, else "Login". Both
// ways the button logs out, which opens the login scene.
class VL_LoginBtnHandler : public plat::Component {
public:
    plat::Handle<plat::ui::Text> textMesh;
    void logout();

protected:
    void update() override;
};

// Hides its object once at start unless the stored account role ("extra") contains `extra`
// (case-sensitive). The role test is cosmetic: the server guards what the role opens.
class VL_HideIfUserDontHaveExtra : public plat::Component {
public:
    std::string extra = "zentra";

protected:
    void start() override;
};
