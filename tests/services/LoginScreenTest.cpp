// The login screen as a user goes through it: logged out on the map, the sign-up form once, back to
// the first step, the address known, the password, and the map again.
#include "app/scenes/LoginScene.h"
#include "platform/core/Scene.h"
#include "platform/device/SystemBrowser.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "services/SorvinLoginManager.h"
#include "tests/services/WebLinkFixture.h"
#include "tests/support/ui/UiHelpers.h"

namespace {

// The tests drive the real screen through its widgets and read the result from outside: which
// scene is active, which panels are shown and what the server received. Requests and scene changes
// take several frames, so a step that causes one is followed by a pump on the expected state.
struct LoginScreen : vtest::WebLinkFixture {
    void SetUp() override {
        // The base goes first, because the registration below has to replace the login scene it
        // sets up.
        WebLinkFixture::SetUp();
        vallora::registerLoginScene(); // the real screen in place of the test one
    }
    // There may be no active scene, which gives an empty name. That lets a pump poll this function
    // while scenes change.
    std::string sceneName() {
        plat::Scene* s = h().world().activeScene();
        return s ? s->name() : std::string();
    }
    // Gives null unless there is exactly one manager in the world. The waits therefore ask for it
    // together with the scene's name before they touch its fields.
    SorvinLoginManager* manager() {
        auto found = h().world().findObjectsOfType<SorvinLoginManager>();
        return found.size() == 1 ? found.front() : nullptr;
    }
    // The panels shown; exactly one is expected.
    std::vector<std::string> shownPanels() {
        // Names come out in the fixed order of the list below, so the result can be compared with
        // a literal. Without a manager it is empty, which equals none of the expected lists, so
        // waiting goes on.
        std::vector<std::string> out;
        SorvinLoginManager* m = manager();
        if (!m) return out;
        for (const auto& p : {m->loginButtonsPanel, m->userExistsPanel, m->loginView, m->signupView})
            if (p && p->activeInHierarchy()) out.push_back(p->name());
        return out;
    }
    plat::SceneObject* ui(const std::string& path) {
        // Paths are relative to the LoginScreen root.
        return vtest::ui::find(h().world(), "LoginScreen/" + path);
    }
    bool tap(const std::string& path) { return vtest::ui::click(ui(path)); }
    void type(const std::string& path, const std::string& text) {
        // Sets the text directly instead of sending keys. The path must exist and carry an input
        // field, since neither is checked.
        ui(path)->getComponent<plat::ui::InputField>()->setText(text);
    }
};

TEST_F(LoginScreen, ALoggedOutUserLogsInAgainAndGetsBackToTheMap) {
    server.addAccount(ada());
    // The same account is on the server and in the store, so the map opens logged in and stays
    // open.
    storeAccount(ada());
    openMap();
    ASSERT_EQ(sceneName(), "Map");

    // The argument asks for the sign-up form the next time the screen opens. The logout further
    // down passes false and gets the first step.
    SorvinLoginRequests::logout(true);
    ASSERT_TRUE(pump([&] { return sceneName() == "Login" && manager(); }));
    h().world().step(0.f);
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"SignupView"}) << "the sign-up form, once";
    // The default of 9 tells a stored 0 from a missing key: the request for the form must have
    // been used up, not just be absent.
    EXPECT_EQ(plat::Preferences::getInt(SorvinLoginRequests::kShowSignupFormKey, 9), 0);
    EXPECT_EQ(manager()->CheckEmailField->text(), "") << "logout forgot the address";

    ASSERT_TRUE(tap("SignupView/BackBtn"));
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"LoginButtonsPanel"});
    type("LoginButtonsPanel/CheckEmailField", ada().email);
    ASSERT_TRUE(tap("LoginButtonsPanel/ContinueBtn"));
    // The server knows this address, so its answer leads to the password step. For an unknown one
    // the sign-up form would open.
    ASSERT_TRUE(pump([&] { return shownPanels() == std::vector<std::string>{"LoginView"}; }));
    EXPECT_EQ(manager()->loginField->text(), ada().email) << "copied from the first step";

    type("LoginView/PasswordField", ada().password);
    ASSERT_TRUE(tap("LoginView/LoginBtn"));
    ASSERT_TRUE(pump([&] { return sceneName() == "Map"; }));
    EXPECT_TRUE(SorvinLoginRequests::UserHasAnAccount());
    // The token comes from the login answer, as the logout had ended the earlier session.
    EXPECT_EQ(SorvinLoginRequests::getUserToken(), ada().token);

    // The next time the screen opens it starts on the first step, with the stored address.
    SorvinLoginRequests::logout(false);
    ASSERT_TRUE(pump([&] { return sceneName() == "Login" && manager(); }));
    h().world().step(0.f);
    // The form was shown once and its flag is 0 now, so this opening starts at the buttons.
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"LoginButtonsPanel"});
}

TEST_F(LoginScreen, AnUnknownOrUncheckableAddressOpensTheSignUpForm) {
    // The screen is loaded directly, with no account stored or registered, so the address typed
    // below is unknown to the server.
    h().world().loadScene("Login");
    h().world().step(0.f);
    ASSERT_NE(manager(), nullptr);
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"LoginButtonsPanel"});
    type("LoginButtonsPanel/CheckEmailField", "new@example.org");
    ASSERT_TRUE(tap("LoginButtonsPanel/ContinueBtn"));
    ASSERT_TRUE(pump([&] { return shownPanels() == std::vector<std::string>{"SignupView"}; }));
    EXPECT_EQ(manager()->signupEmail->text(), "") << "the sign-up address is not prefilled";

    // The check failing (a server error) opens the sign-up form as well.
    ASSERT_TRUE(tap("SignupView/BackBtn"));
    // The address check itself is made to fail with a 500.
    vtest::HttpFault fault;
    fault.status = 500;
    server.http().setFault("GET", "/api/userexists.json", fault);
    // The address is now a known one, for which a working check would open LoginView. The sign-up
    // form can therefore only come from the failure.
    server.addAccount(ada());
    type("LoginButtonsPanel/CheckEmailField", ada().email);
    ASSERT_TRUE(tap("LoginButtonsPanel/ContinueBtn"));
    ASSERT_TRUE(pump([&] { return shownPanels() == std::vector<std::string>{"SignupView"}; }));
}

TEST_F(LoginScreen, SignUpSendsTheFormAndSkipOpensTheMapWithoutAnAccount) {
    h().world().loadScene("Login");
    h().world().step(0.f);
    // Goes straight to the form. Taking the way over the first step would send an address check as
    // well.
    manager()->switch2Signup();
    type("SignupView/SignupEmail", "new@example.org");
    type("SignupView/Password", "correct horse");
    type("SignupView/Nickname", "newbie");
    manager()->newsletter->setIsOn(true);
    ASSERT_TRUE(tap("SignupView/SignupBtn"));
    // At least one request must have been counted before an idle client means anything, since it
    // is idle before the form is sent too.
    ASSERT_TRUE(pump([&] { return server.http().requestCount() >= 1 && client->inFlight() == 0; }));
    const auto sent = requestsTo("/users.json");
    ASSERT_EQ(sent.size(), 1u);
    // The fields are nested under "user", and the newsletter switch travels as a JSON boolean, not
    // as text.
    const auto body = nlohmann::ordered_json::parse(sent[0].body);
    EXPECT_EQ(body["user"]["email"], "new@example.org");
    EXPECT_EQ(body["user"]["password"], "correct horse");
    EXPECT_EQ(body["user"]["username"], "newbie");
    EXPECT_EQ(body["user"]["newsletter"], true);
    ASSERT_TRUE(pump([&] { return sceneName() == "Map"; }));

    newWorld();
    // The sign-up above left an account behind. The preferences are wiped and the token is removed
    // separately, because it is kept in the store and not among them. Otherwise the skip at the
    // end would not be one without an account.
    plat::Preferences::deleteAll();
    ASSERT_TRUE(store->remove(SorvinLoginRequests::kTokenKey));
    h().world().loadScene("Login");
    h().world().step(0.f);
    std::vector<std::vector<std::string>> started;
    // Records the command instead of starting a browser, and the empty status reports success. The
    // lambda holds a reference to the local vector, so the launcher is reset right after the tap.
    plat::SystemBrowser::setLauncher([&](const std::vector<std::string>& argv) -> plat::Status {
        started.push_back(argv);
        return {};
    });
    manager()->switch2login();
    ASSERT_TRUE(tap("LoginView/ForgotPasswordBtn"));
    plat::SystemBrowser::setLauncher(nullptr);
    ASSERT_EQ(started.size(), 1u);
    // Index 1 is the address, after the program's name.
    EXPECT_EQ(started[0][1], server.baseUrl() + "/users/password/new");
    manager()->switch2LoginBtns();
    ASSERT_TRUE(tap("LoginButtonsPanel/SkipBtn"));
    // Skipping reaches the map as a login does, but leaves the user without an account.
    ASSERT_TRUE(pump([&] { return sceneName() == "Map"; }));
    EXPECT_FALSE(SorvinLoginRequests::UserHasAnAccount());
    EXPECT_EQ(events->count("UserSkipedLogin"), 1u);
}

} // namespace
