// The account prompts, the role test, the login button, the in-app browser and the watch-link code,
// on the real map against the loopback account API.
#include "app/VL_LogService.h"
#include "platform/core/Scene.h"
#include "platform/device/SystemBrowser.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "services/VL_AccountComponents.h"
#include "services/VL_DeepLinkHandlerService.h"
#include "services/VL_InAppBrowser.h"
#include "services/VL_RequireAccountPopupUtil.h"
#include "tests/services/WebLinkFixture.h"

namespace {

using vtest::HttpFault;

struct AccountScreens : vtest::WebLinkFixture {
    static std::string term(const char* name) {
        return plat::LocalizationManager::instance().getTranslation(name);
    }
    // Without an active scene the name is empty, so a comparison fails cleanly instead of reading
    // through a null pointer.
    std::string sceneName() {
        plat::Scene* s = h().world().activeScene();
        return s ? s->name() : std::string();
    }
};

TEST_F(AccountScreens, EachPromptLeadsToTheLoginScreen) {
    // The prompts are plain functions without arguments, so a function pointer is enough to run
    // them all through the same steps.
    struct Case {
        void (*show)();
        std::string text;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {&VL_RequireAccountPopupUtil::actionRequireAccount,
         term("Login/requireLogin"),
         {term("Cancel"), term("Login/LoginBtn")}},
        {&VL_RequireAccountPopupUtil::syncRequireLogin,
         term("Login/SyncRequireLogin"),
         {"Ok", term("Login/LoginBtn")}},
        {&VL_RequireAccountPopupUtil::joiningGroupsRequireLogin,
         "You need to be logged in to join a group",
         {"Ok", term("Login/LoginBtn")}},
    };
    server.addAccount(ada());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Pressing a button ends the box, so each button gets a new world and a newly stored
        // account: three prompts with two buttons make six runs.
        for (std::size_t button : {0u, 1u}) {
            newWorld();
            storeAccount(ada());
            openMap();
            c.show();
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxTexts().front(), c.text);
            EXPECT_EQ(buttonLabels(boxes().front()), c.buttons);
            press(boxes().front(), button);
            // Closing the box and changing the scene are spread over frames. Steps of zero seconds
            // let them finish without moving time on.
            for (int i = 0; i < 3; ++i)
                h().world().step(0.f);
            if (button == 0) {
                EXPECT_TRUE(boxes().empty()) << "the first button only closes the box";
                EXPECT_EQ(sceneName(), "Map");
                EXPECT_TRUE(SorvinLoginRequests::UserHasAnAccount());
            } else {
                EXPECT_EQ(sceneName(), "Login") << "even with an account stored, it is logged out first";
                EXPECT_FALSE(SorvinLoginRequests::UserHasAnAccount());
                // The fallback 9 is neither 0 nor 1, so a key that was not written would be
                // noticed.
                EXPECT_EQ(plat::Preferences::getInt(SorvinLoginRequests::kShowSignupFormKey, 9), 0);
            }
        }
    }
}

// The test is a case-sensitive substring search: "zentrarace" contains "zentra" and passes,
// "Zentra" does not. An empty wanted role is found in any text, even when nothing is stored.
TEST_F(AccountScreens, TheRoleTestHidesItsObjectOnceAtStart) {
    struct Case {
        std::optional<std::string> storedRole; // none: no "extra" stored
        std::string wanted;
        bool shown;
    };
    const Case cases[] = {
        {std::nullopt, "zentra", false}, {"", "zentra", false},
        {"Zentra", "zentra", false},     {"ZENTRA", "zentra", false},
        {"zentra", "zentra", true},      {"beta,zentra,pro", "zentra", true},
        {"zentrarace", "zentra", true},  {"", "", true},
        {"anything", "", true},          {"racer", "race", true},
        {"rac", "race", false},
    };
    openMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedRole.value_or("(none)") + " / " + c.wanted);
        // Removes what the round before stored, so that the row without a role really has no key
        // and differs from the row with an empty one.
        plat::Preferences::deleteKey("extra");
        if (c.storedRole) plat::Preferences::setString("extra", *c.storedRole);
        auto* obj = plat::SceneObject::create("RaceOnly");
        obj->addComponent<VL_HideIfUserDontHaveExtra>()->extra = c.wanted;
        h().world().step(0.f);
        EXPECT_EQ(obj->activeSelf(), c.shown);
        // A later change of role does not show it again.
        plat::Preferences::setString("extra", c.wanted);
        h().world().step(0.f);
        EXPECT_EQ(obj->activeSelf(), c.shown);
        h().world().destroy(obj);
    }
}

TEST_F(AccountScreens, TheLoginButtonReadsTheAccountEveryFrame) {
    openMap();
    auto* obj = plat::SceneObject::create("LoginBtn");
    auto* label = plat::SceneObject::create("Text", obj)->addComponent<plat::ui::Text>();
    auto* handler = obj->addComponent<VL_LoginBtnHandler>();
    // The handler gets its label by hand here, as the objects are built in code and not by a
    // scene.
    handler->textMesh = label;
    h().world().step(0.f);
    EXPECT_EQ(label->text(), "Login");
    storeAccount(ada());
    h().world().step(0.f);
    EXPECT_EQ(label->text(), "Logout");
    // The button needs both halves of the account. Removing the token and then, after storing
    // again, the e-mail shows that either one alone gives "Login".
    ASSERT_TRUE(store->remove(SorvinLoginRequests::kTokenKey));
    h().world().step(0.f);
    EXPECT_EQ(label->text(), "Login") << "no token";
    storeAccount(ada());
    plat::Preferences::deleteKey("email");
    h().world().step(0.f);
    EXPECT_EQ(label->text(), "Login") << "no e-mail";
    handler->logout();
    h().world().step(0.f);
    EXPECT_EQ(sceneName(), "Login");
}

TEST_F(AccountScreens, TheInAppBrowserShowsAPageAboveItsToolbar) {
    std::vector<std::vector<std::string>> started;
    // Records the command instead of starting a real browser. An empty Status reports success to
    // the caller.
    plat::SystemBrowser::setLauncher([&](const std::vector<std::string>& argv) -> plat::Status {
        started.push_back(argv);
        return {};
    });
    openMap();
    VL_InAppBrowser* browser = VL_InAppBrowser::Instance();
    ASSERT_TRUE(browser->toolbarTransform && browser->urlText && browser->canvas) << "set by the map scene";
    EXPECT_FALSE(browser->toolbarTransform->sceneObject().activeInHierarchy());
    // Despite its name, copylink() opens the current page in the system browser, so without a page
    // it must do nothing.
    browser->copylink();
    EXPECT_TRUE(started.empty()) << "no page yet: nothing to open";

    const std::string page = server.baseUrl() + "/about";
    VL_DeepLinkHandlerService::Instance()->handleUrl(page); // a main-host page
    ASSERT_TRUE(browser->webView);
    // Kept as a reference so that the end of the test can compare addresses and show that hiding
    // and showing reuse the same view.
    plat::WebView& view = *browser->webView;
    EXPECT_EQ(browser->urlText->text(), page);
    EXPECT_TRUE(browser->toolbarTransform->sceneObject().activeInHierarchy());
    EXPECT_TRUE(view.visible());
    EXPECT_FLOAT_EQ(view.lastTransitionDuration(), 0.4f);
    EXPECT_TRUE(view.showSpinnerWhileLoading);
    EXPECT_TRUE(view.allowThirdPartyCookies);
    EXPECT_EQ(view.url(), "") << "the page finishes a frame later";
    // Clears the text that was set when loading began, so that the address seen after the next
    // step can come only from the finished page.
    browser->urlText->setText("");
    h().world().step(0.f);
    EXPECT_EQ(view.url(), page);
    EXPECT_EQ(browser->urlText->text(), page) << "the finished page's address";
    const plat::Screen& screen = h().world().screen();
    // The toolbar's height is in canvas units and the web view's frame in screen pixels, so the
    // scale factor converts it. For instance, 100 units at a scale of 1.5 take 150 pixels off the
    // page's height.
    const float toolbar = browser->toolbarTransform->height() * browser->canvas->scaleFactor();
    EXPECT_GT(toolbar, 0.f);
    EXPECT_FLOAT_EQ(view.frame().width, static_cast<float>(screen.width));
    EXPECT_FLOAT_EQ(view.frame().height, static_cast<float>(screen.height) - toolbar);

    browser->copylink();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", page}));
    browser->hide();
    EXPECT_FALSE(view.visible());
    EXPECT_FALSE(browser->toolbarTransform->sceneObject().activeInHierarchy());
    browser->show();
    EXPECT_TRUE(view.visible());
    EXPECT_EQ(browser->webView.get(), &view) << "one web view, made on first use";
    // The launcher refers to the local list of started commands, so it has to be taken out before
    // the test ends.
    plat::SystemBrowser::setLauncher(nullptr);
}

TEST_F(AccountScreens, TheWatchCodeGoesToTheMainHostWithTheAccount) {
    server.addAccount(ada());
    storeAccount(ada());
    openMap();
    const std::string link = server.baseUrl() + "/oauth/suunto?code=one-time-1";
    VL_DeepLinkHandlerService::Instance()->handleUrl(link);
    ASSERT_TRUE(pump([&] { return hasBox(VL_DeepLinkHandlerService::kWatchConnectedText); }));
    auto sent = requestsTo("/oauth/suunto");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, "code=one-time-1");
    EXPECT_EQ(sent[0].header("user-token"), ada().token);

    // The same link again is a replay: dropped, nothing sent.
    VL_DeepLinkHandlerService::Instance()->handleUrl(link);
    // Gives a request that should not exist a few frames to show up before the count is checked.
    for (int i = 0; i < 5; ++i)
        h().world().step(0.f);
    EXPECT_EQ(requestsTo("/oauth/suunto").size(), 1u);

    HttpFault fault;
    fault.status = 502;
    server.http().setFault("GET", "/oauth/*", fault);
    // Uses a new code, because the first one would be dropped as a replay and the 502 would not be
    // reached.
    VL_DeepLinkHandlerService::Instance()->handleUrl(server.baseUrl() + "/oauth/suunto?code=one-time-2");
    ASSERT_TRUE(pump([&] { return hasBox(VL_DeepLinkHandlerService::kWatchErrorText); }));
    EXPECT_NE(VL_LogService::Instance()->getLogs().find("{}"), std::string::npos)
        << "the answer's body is kept";
    // The failed attempt counts as well: one request for each code, and none for the repeated
    // link.
    EXPECT_EQ(requestsTo("/oauth/suunto").size(), 2u);
}

} // namespace
