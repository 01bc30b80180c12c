// The watch links: both authorisation addresses byte for byte, the returning "/oauth/suunto" link
// accepted once, and the panel's two buttons.
#include "tests/services/FitnessFixture.h"

#include "platform/ui/Button.h"

namespace vtest {
namespace {

using WatchLinks = FitnessFixture;

std::string authority(const FitnessApiServer& s) {
    return s.baseUrl().substr(std::string("http://").size());
}

// The order of the two starts matters, because opened[0] and opened[1] are matched to them by
// position.
TEST_F(WatchLinks, BothAddressesAreOpenedAsThePeersExpectThem) {
    auto* manager = VL_OauthManager::Instance();
    manager->startSuuntoOauth();
    manager->startGarminOauth();
    ASSERT_EQ(opened.size(), 2u);
    // Read after both flows have started and still equal to the state in the first address, so
    // starting the Garmin flow leaves the pending Suunto state alone.
    const std::string state = VL_OauthManager::returnGuard().pendingState();
    ASSERT_EQ(state.size(), 32u);
    EXPECT_EQ(opened[0], std::string(kWatchHost) +
                             "/oauth/authorize?response_type=code&client_id=" + kWatchClientId +
                             "&redirect_uri=vallora://" + authority(server) + "/oauth/suunto&state=" + state);
    EXPECT_EQ(opened[1], server.baseUrl() + "/oauthgarmin");
    manager->startSuuntoOauth();
    EXPECT_NE(VL_OauthManager::returnGuard().pendingState(), state); // a new state per flow
}

// The rows are one sequence against one guard, not separate cases: what a link may do depends on
// the links accepted before it.
TEST_F(WatchLinks, TheReturningLinkIsAcceptedOnceAndChecked) {
    const std::string base = "vallora://" + authority(server) + "/oauth/suunto?code=";
    struct Case {
        const char* what;
        std::string link;
        bool accepted;
    };
    VL_OauthManager::Instance()->startSuuntoOauth();
    const std::string state = VL_OauthManager::returnGuard().pendingState();
    // Keep the order. The wrong state comes first to show that a refusal uses up neither the code
    // c1 nor the pending state, as the next row is accepted with both. After that the state is
    // spent, and links without a state are told apart by their code, so c2 passes once.
    const Case cases[] = {
        {"a wrong state", base + "c1&state=ffffffffffffffffffffffffffffffff", false},
        {"the flow's state", base + "c1&state=" + state, true},
        {"the same link again", base + "c1&state=" + state, false},
        {"no state, a new code", base + "c2", true},
        {"a replay without state", base + "c2", false},
        {"the https form of the link", "https://" + authority(server) + "/oauth/suunto?code=c3", true},
        {"another host", "vallora://evil.example/oauth/suunto?code=c4", false},
        {"another path", "vallora://" + authority(server) + "/oauth/suunto/x?code=c5", false},
        {"the path only in the query", "vallora://" + authority(server) + "/groups/1?x=/oauth/suunto&code=c6",
         false},
        {"no code", "vallora://" + authority(server) + "/oauth/suunto?state=" + state, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VL_OauthManager::acceptSuuntoReturn(c.link), c.accepted) << c.what;
}

// Four links go in and one request may come out; the codes w-1 to w-3 tell which link a request
// came from.
TEST_F(WatchLinks, TheRouterSendsTheCodeOnceAndDropsOtherOauthLinks) {
    HttpReply ok;
    ok.body = "{}";
    // The wildcard answers everything below /oauth/, so a link forwarded by mistake would get a
    // normal reply too and be counted.
    server.http().route("GET", "/oauth/*", ok);
    VL_OauthManager::Instance()->startSuuntoOauth();
    const std::string state = VL_OauthManager::returnGuard().pendingState();
    auto* router = VL_DeepLinkHandlerService::Instance();
    const std::string link = server.baseUrl() + "/oauth/suunto?code=w-1&state=" + state;
    router->handleUrl(link);
    router->handleUrl(link);                                                         // replay
    router->handleUrl(server.baseUrl() + "/groups/1/join?x=/oauth/suunto&code=w-2"); // not the return
    router->handleUrl(server.baseUrl() + "/oauth/other?code=w-3");
    // The count has to wait until the traffic is over, or a late second request could be missed.
    ASSERT_TRUE(settle());
    const auto sent = server.requestsTo("/oauth/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/oauth/suunto");
    EXPECT_EQ(sent[0].param("code"), "w-1");
}

// Covers the path from a button press to the opened address, where the first test calls the
// manager directly.
TEST_F(WatchLinks, ThePanelShowsItsConnectionPartAndItsButtonsOpenTheAddresses) {
    Vallora_AppViewManager::Instance()->switch2View(vallora::kWatchLinksView);
    harness->world().step(0.f);
    auto* ctrl = VL_WatchesTrackListCtrl::Instance();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(ctrl->connectDeviceUI, nullptr);
    EXPECT_TRUE(ctrl->connectDeviceUI->activeInHierarchy());
    // The names are in the order in which the addresses are expected in opened: Suunto first, then
    // Garmin.
    for (const char* name : {"Suunto", "Garmin"}) {
        plat::SceneObject* button = ctrl->connectDeviceUI->find(name);
        ASSERT_NE(button, nullptr) << name;
        button->getComponent<plat::ui::Button>()->onClick().invoke();
    }
    ASSERT_EQ(opened.size(), 2u);
    // Only the beginning is compared, because the rest holds a state that is new for each flow.
    EXPECT_TRUE(opened[0].starts_with(std::string(kWatchHost) + "/oauth/authorize?response_type=code"));
    EXPECT_EQ(opened[1], server.baseUrl() + "/oauthgarmin");
}

} // namespace
} // namespace vtest
