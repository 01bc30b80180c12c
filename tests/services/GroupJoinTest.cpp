// Joining a group from an invite link, on the real map against the loopback account API.
#include "app/Vallora_AppViewManager.h"
#include "platform/i18n/LocalizationManager.h"
#include "services/VL_GroupService.h"
#include "services/VL_RequireAccountPopupUtil.h"
#include "services/VL_UserProfileCtrl.h"
#include "tests/services/WebLinkFixture.h"

namespace {

using vtest::HttpFault;

// The invite points at the loopback server, so a join can be read back from its request log. The
// group's own slug contains the word invite too, which makes it visible in the sent path whether
// each occurrence was replaced.
struct GroupJoin : vtest::WebLinkFixture {
    std::string invite() { return server.baseUrl() + "/groups/12-invite/invite?from=invite"; }
    void join() { VL_GroupService::Instance()->joinGroup(invite()); }
};

// The word stands in the slug, in the last path segment and in the query value. Replacing just the
// segment would leave invite-team behind.
TEST_F(GroupJoin, TheJoinUrlReplacesEveryInvite) {
    EXPECT_EQ(VL_GroupService::joinUrlOf("https://m.example/groups/invite-team/invite?x=invite"),
              "https://m.example/groups/join-team/join?x=join");
}

TEST_F(GroupJoin, ALoggedOutUserIsAskedToLogIn) {
    openMap();
    join();
    // Steps of zero seconds let frame work run without moving the time on, so the box can appear
    // and a wrongly started request would have had its chance to go out.
    for (int i = 0; i < 3; ++i)
        h().world().step(0.f);
    const std::string text =
        plat::LocalizationManager::instance().getTranslation(VL_RequireAccountPopupUtil::kRequireLoginTerm);
    ASSERT_TRUE(hasBox(text));
    // Without an account neither the join nor the token check may be sent.
    EXPECT_TRUE(requestsTo("/groups").empty());
    EXPECT_TRUE(requestsTo("/api/validatetoken").empty());
}

TEST_F(GroupJoin, AMissingNameOpensTheProfileFormAndSendsNothing) {
    auto a = ada();
    // The account is otherwise complete and known to the server with the same data, so the empty
    // last name alone is what holds the join back.
    a.lastname = "";
    server.addAccount(a);
    storeAccount(a);
    openMap();
    join();
    h().world().step(0.f);
    KaltoMessageBox* b = box(VL_GroupService::kCompleteProfileText);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(buttonLabels(b), std::vector<std::string>{"Ok"});
    press(b, 0);
    h().world().step(0.f); // the box goes, the view opens, its controller starts
    auto* views = Vallora_AppViewManager::Instance();
    plat::SceneObject* view = views->findLiveView(VL_UserProfileCtrl::kViewName);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->activeInHierarchy());
    VL_UserProfileCtrl* profile = VL_UserProfileCtrl::Instance();
    ASSERT_NE(profile, nullptr);
    h().world().step(0.f);
    EXPECT_TRUE(profile->editProfilePanel->activeInHierarchy()) << "the form opens a frame later";
    EXPECT_FALSE(profile->profileContentPanel->activeInHierarchy());
    // Waits until nothing is in flight before looking at the log, so that a late join could not
    // slip past the check.
    ASSERT_TRUE(pump([&] { return client->inFlight() == 0; }));
    EXPECT_TRUE(requestsTo("/groups").empty()) << "no join without both names";
}

TEST_F(GroupJoin, TheAnswerDecidesTheBox) {
    struct Case {
        const char* what;
        bool validToken;
        int status;
        bool timeout;
        // loginBox tells whether the request to log in appears in addition to the box named last,
        // which is expected in each case.
        bool loginBox;
        const char* box;
    };
    const Case cases[] = {
        {"joined", true, 200, false, false, VL_GroupService::kJoinedText},
        {"server error", true, 500, false, false, VL_GroupService::kJoinFailedText},
        {"201 is not 200", true, 201, false, false, VL_GroupService::kJoinFailedText},
        {"timed out", true, 200, true, false, VL_GroupService::kJoinFailedText},
        // The token check's 401 asks to log in, and the join still goes out (and fails).
        {"stale token", false, 200, false, true, VL_GroupService::kJoinFailedText},
    };
    server.addAccount(ada());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new world, but the server and its request log live on through the loop.
        // That is why joins are counted from a value taken before the call.
        newWorld();
        auto a = ada();
        // The server keeps the real token for this account, so just the stored copy is out of
        // date.
        if (!c.validToken) a.token = "stale-token";
        storeAccount(a);
        openMap();
        routes.setJoinStatus(c.status);
        HttpFault fault;
        // The server holds the answer for 800 ms of real time, while t is moved by hand to 26. The
        // timeout is reached without waiting 25 seconds.
        if (c.timeout) fault.delay = std::chrono::milliseconds(800);
        server.http().setFault("GET", "/groups/*", fault);
        const std::size_t before = requestsTo("/groups").size();
        // The timed-out case leaves t at 26, so it is set back before the next join begins.
        t = 0;
        join();
        if (c.timeout) {
            // The join has reached the server, which holds its answer back.
            ASSERT_TRUE(pump([&] { return requestsTo("/groups").size() > before; }));
            t = 26.f; // past the join's 25 s
        }
        ASSERT_TRUE(pump([&] { return hasBox(c.box); })) << ::testing::PrintToString(boxTexts());
        EXPECT_EQ(hasBox(VL_RequireAccountPopupUtil::kJoinGroupText), c.loginBox);
        const auto joins = requestsTo("/groups");
        // Exactly one join per case: a failure is reported and not tried again.
        ASSERT_EQ(joins.size(), before + 1);
        EXPECT_EQ(joins.back().path, "/groups/12-join/join");
        EXPECT_EQ(joins.back().query, "from=join");
        EXPECT_EQ(joins.back().header("email"), a.email);
        // The header carries the stored token even when it is stale.
        EXPECT_EQ(joins.back().header("user-token"), a.token);
        // An empty fault takes the delay away again, so it cannot hold up the following case.
        server.http().setFault("GET", "/groups/*", {});
    }
}

} // namespace
