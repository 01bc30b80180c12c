// The deep-link router: which target each link reaches (or none), in a world of its own per link.
#include "engine/ui/KaltoMessageBox.h"
#include "live/PG_ParagliderGameStartService.h"
#include "live/VL_ContestLivetrackingService.h"
#include "live/VL_LiveTrackUser.h"
#include "live/VL_LiveTrackingService.h"
#include "live/VL_LivetrackingEventsCtrl.h"
#include "offline/SorvinDownloadedMapsCtrl.h"
#include "platform/device/LinkActivation.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/net/HostSettings.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Text.h"
#include "services/VL_DeepLinkHandlerService.h"
#include "services/VL_InAppBrowser.h"
#include "tests/support/SceneHarness.h"
#include "tracks/VL_AnimatedTrackDebug.h"
#include "tracks/VL_OpenOtherUserTracksService.h"
#include "tracks/VL_RouteComputationCtrl.h"
#include "tracks/VL_TopoDetails.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Sends links through the router inside a scene world and compares what followed with expected
// text lines. The lines come from the `calls` lists of the target objects, the fitness handler's
// list, the message boxes and the in-app browsers. Host settings, preferences, the link event and
// the fitness handler are shared by the whole process, so the fixture sets them before a test and
// puts them back after it. observed() reads the world as it stands and clears nothing, so tests
// start from newWorld() and run frames for work that the router defers.
constexpr const char* kMain = "https://vallora.example";

struct DeepLinks : ::testing::Test {
    // Copied while the fixture is constructed, which is before SetUp changes the main host, so
    // TearDown can assign the earlier settings back.
    plat::HostSettings savedHosts = plat::HostSettings::shared();
    std::unique_ptr<vtest::SceneHarness> harness;
    // Links given to the fitness handler, in order. The list belongs to the fixture and not to the
    // world, so newWorld() has to empty it by hand.
    std::vector<std::string> fitness;

    void SetUp() override {
        plat::Preferences::resetForTests();
        plat::LinkActivationEvent::shared().reset();
        // The main-host rules compare against this setting. If the host is refused, the fatal
        // assertion keeps the test body from running, while TearDown still does its work.
        ASSERT_TRUE(plat::HostSettings::shared().setHost(plat::HostRole::Main, kMain));
        KaltoMessageBox::registerTemplates();
        // The handler is static and holds `this`. TearDown must replace it, or a link in a later
        // test would call into a destroyed fixture.
        VL_DeepLinkHandlerService::setFitnessLinkHandler(
            [this](const std::string& url) { fitness.push_back(url); });
    }
    void TearDown() override {
        // The world goes first, so its objects are destroyed while the handler, the link event and
        // the hosts are still as the test left them.
        harness.reset();
        VL_DeepLinkHandlerService::setFitnessLinkHandler(nullptr);
        plat::LinkActivationEvent::shared().reset();
        plat::HostSettings::shared() = savedHosts;
        plat::Preferences::resetForTests();
    }
    void newWorld() {
        // Needed before the next line: make_unique builds the new harness before the assignment
        // destroys the old one, so without this reset two worlds would be alive at once.
        harness.reset();
        harness = std::make_unique<vtest::SceneHarness>();
        fitness.clear();
    }
    plat::World& w() { return harness->world(); }

    template <typename T>
    void collect(std::vector<std::string>& out) {
        for (T* t : w().findObjectsOfType<T>(true))
            out.insert(out.end(), t->calls.begin(), t->calls.end());
    }
    // Everything the link made happen, in a fixed order of targets.
    std::vector<std::string> observed() {
        // The order is by target, not by time, so one link calling two targets gives the same
        // vector whichever ran first. A second call returns the earlier entries again, followed
        // within each target by the newer ones.
        std::vector<std::string> out;
        collect<VL_LiveTrackingService>(out);
        collect<VL_OpenOtherUserTracksService>(out);
        for (const std::string& f : fitness)
            out.push_back("fitness(" + f + ")");
        collect<VL_RouteComputationCtrl>(out);
        collect<VL_TopoDetails>(out);
        collect<VL_LivetrackingEventsCtrl>(out);
        collect<VL_ContestLivetrackingService>(out);
        collect<PG_ParagliderGameStartService>(out);
        collect<SorvinDownloadedMapsCtrl>(out);
        collect<VL_AnimatedTrackDebug>(out);
        // A box with no message zone still counts, as "box()", so an unexpected box cannot go
        // unnoticed.
        for (KaltoMessageBox* b : w().findObjectsOfType<KaltoMessageBox>())
            out.push_back("box(" + (b->messageZone ? b->messageZone->text() : std::string()) + ")");
        // Unlike a box, a browser that has no web view adds no entry.
        for (VL_InAppBrowser* b : w().findObjectsOfType<VL_InAppBrowser>(true))
            if (b->webView) out.push_back("browser(" + b->webView->requestedUrl() + ")");
        return out;
    }
};

// Runs the table row by row, each in a fresh world, and compares the whole list of effects, so an
// extra call fails a row just as an absent one does.
TEST_F(DeepLinks, EachLinkReachesItsTargetOrNothing) {
    const std::string requireLogin =
        plat::LocalizationManager::instance().getTranslation("Login/requireLogin");
    struct Case {
        std::string url;
        // Empty means that the link must have no visible effect.
        std::vector<std::string> expected;
    };
    const std::string m = kMain;
    const Case cases[] = {
        // 1: a user's live page, on any host; the app's scheme is rewritten first
        {"vallora://vallora.example/pilot42/live",
         {"DisplayLiveTrackingForUrl(https://vallora.example/pilot42/live, true, true)"}},
        {"https://elsewhere.example/livetokens/abc",
         {"DisplayLiveTrackingForUrl(https://elsewhere.example/livetokens/abc, true, true)"}},
        // 2: shared tracks and routes, main host only
        {m + "/ada/tracks/7", {"openTrack(" + m + "/ada/tracks/7, false)"}},
        {m + "/ada/routes/9", {"openTrack(" + m + "/ada/routes/9, false)"}},
        {"https://elsewhere.example/ada/tracks/7", {}},
        {"https://vallora.example.elsewhere.example/ada/tracks/7", {}},
        {"http://vallora.example/ada/tracks/7", {}},
        // 3: the fitness service's return, main host only, taken before rule 13
        {m + "/stravaredirect/exchange_token?code=1",
         {"fitness(" + m + "/stravaredirect/exchange_token?code=1)"}},
        {m + "/stravaoauth/exchange_token", {"fitness(" + m + "/stravaoauth/exchange_token)"}},
        {"https://elsewhere.example/stravaoauth/exchange_token", {}},
        // 4: a shared route, its query values percent-decoded, on the next frame
        {"https://any.example/"
         "shareroute?cameraview=45.9%3B6.8%3B12000%3B30%3B-40&waypoints=6.8%2C45.9%2C1200%2Ctrue",
         {"openRouteFromLink(45.9;6.8;12000;30;-40, 6.8,45.9,1200,true)"}},
        {"https://any.example/shareroute", {"openRouteFromLink(, )"}},
        // 5: a route guide with its last segment
        {"https://any.example/topo/mont-blanc-42",
         {"displayDetails(https://any.example/topo/mont-blanc-42, mont-blanc-42)"}},
        // 6: live views of groups, events and contests
        {m + "/groups/12/live", {"Init(" + m + "/groups/12/live)"}},
        {"https://any.example/events/3/live", {"Init(https://any.example/events/3/live)"}},
        // 7: group invitations, main host only (logged out: the prompt)
        {m + "/groups/12/invite", {"box(" + requireLogin + ")"}},
        {"https://elsewhere.example/groups/12/invite", {}},
        // 8, 9
        {"https://any.example/contests/5/invite", {"handleInvite(https://any.example/contests/5/invite)"}},
        {"https://any.example/CRNGame", {"StartGame()"}},
        // 10: a custom map whose id is a valid folder name only
        {"https://any.example/custommapdownload/alps_2", {"UpdateList(alps_2)"}},
        {"https://any.example/custommapdownload/..", {}},
        {"https://any.example/custommapdownload/", {}},
        // 11: "-oauth" is not "/oauth/"
        {m + "/close-oauth",
         {"box(" + std::string(VL_DeepLinkHandlerService::kWatchConnectedCloseText) + ")"}},
        // 12: replays get ".json" unless they hold it
        {"https://any.example/replays/abc", {"startNewReplay(https://any.example/replays/abc.json, none)"}},
        {"https://any.example/replays/abc.json?x=1",
         {"startNewReplay(https://any.example/replays/abc.json?x=1, none)"}},
        // 13: the watch code is handed on only to the main host
        {"https://elsewhere.example/oauth/suunto?code=abc", {}},
        // 15: other main-host pages open in the in-app browser; anything else is ignored
        {m + "/about", {"browser(" + m + "/about)"}},
        {"vallora://vallora.example/help", {"browser(" + m + "/help)"}},
        {"https://unrelated.example/page", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        newWorld();
        // Set again for each row, because the row before leaves 0 and the check at the end would
        // then pass without the router doing anything. That check reads with a default of 1, so a
        // deleted key fails too.
        plat::Preferences::setInt("FirstUse", 1);
        VL_DeepLinkHandlerService::Instance()->ParseAndExecute({c.url});
        // A shared route opens one frame after its link, so comparing without a step would find
        // its row empty.
        harness->step(2);
        EXPECT_EQ(observed(), c.expected);
        EXPECT_EQ(plat::Preferences::getInt("FirstUse", 1), 0) << "every activation skips the tutorial";
    }
}

TEST_F(DeepLinks, ASharedRouteOpensOnTheFrameAfterTheLink) {
    newWorld();
    VL_DeepLinkHandlerService::Instance()->handleUrl(
        "https://any.example/shareroute?cameraview=1&waypoints=2");
    // No frame has run since handleUrl, so a route opened inside that call would already show up
    // here.
    EXPECT_TRUE(observed().empty());
    harness->step(1);
    EXPECT_EQ(observed(), std::vector<std::string>{"openRouteFromLink(1, 2)"});
}

// Stores a value through an "addpref" link and then looks at the preferences directly. Ordinary
// keys must hold the text, while protected keys must not exist afterwards.
TEST_F(DeepLinks, LinkPreferencesNeverTouchProtectedKeys) {
    struct Case {
        std::string url;
        std::string key;
        std::optional<std::string> stored; // none: nothing stored under the key
    };
    // The value is the rest of the link, kept raw: "note/a%20b?x=1" stores "a%20b?x=1", neither
    // decoded nor cut at the question mark. An empty value is stored as an empty text, which
    // differs from storing nothing.
    const Case cases[] = {
        {"https://any.example/addpref/preferedLanguage/fr", "preferedLanguage", "fr"},
        {"vallora://addpref/preferedLanguage/de", "preferedLanguage", "de"},
        {"https://any.example/addpref/preferedLanguage/", "preferedLanguage", ""},
        {"https://any.example/addpref/note/a%20b?x=1", "note", "a%20b?x=1"},
        {"https://any.example/addpref/token/abc", "token", std::nullopt},
        {"https://any.example/addpref/email/eve@example.org", "email", std::nullopt},
        {"https://any.example/addpref/extra/zentra", "extra", std::nullopt},
        {"https://any.example/addpref/showSignupForm/1", "showSignupForm", std::nullopt},
        {"https://any.example/addpref/strava_access_token/x", "strava_access_token", std::nullopt},
        {"https://any.example/addpref/UserPOIData/x", "UserPOIData", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Three rows share the key "preferedLanguage". Without this reset, a value from an earlier
        // row could satisfy hasKey for a later one.
        plat::Preferences::resetForTests();
        newWorld();
        VL_DeepLinkHandlerService::Instance()->handleUrl(c.url);
        EXPECT_EQ(plat::Preferences::hasKey(c.key), c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(plat::Preferences::getString(c.key), *c.stored);
        }
    }
    // (A "livecontest_" key in a link holds "/live" and follows rule 1; the key stays protected.)
    EXPECT_TRUE(VL_DeepLinkHandlerService::isProtectedKey("livecontest_7"));
    // The bare prefix is already protected, and the comparison is case-sensitive: "strava_"
    // matches, "Strava_x" does not.
    EXPECT_TRUE(VL_DeepLinkHandlerService::isProtectedKey("strava_"));
    EXPECT_FALSE(VL_DeepLinkHandlerService::isProtectedKey("Strava_x"));
    // A number key given text by a link reads as its default, without failing.
    newWorld();
    VL_DeepLinkHandlerService::Instance()->handleUrl("https://any.example/addpref/LastLat/abc");
    // The stored text is "abc", so each read falls back to the default its caller passes: 7.5 here
    // and 3 for the integer read below.
    EXPECT_FLOAT_EQ(plat::Preferences::getFloat("LastLat", 7.5f), 7.5f);
    EXPECT_EQ(plat::Preferences::getInt("LastLat", 3), 3);
}

TEST_F(DeepLinks, LinksAreLoggedWithTheirCodesHidden) {
    newWorld();
    // Started before the link is handed over, so it holds what the router writes about it.
    vtest::LogCapture log;
    VL_DeepLinkHandlerService::Instance()->ParseAndExecute(
        {"https://elsewhere.example/oauth/suunto?code=one-time-42&state=nonce-7&x=1"});
    // Guards the two negative checks in the loop, which would also pass if no line had been logged
    // at all.
    bool sawLink = false;
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("one-time-42"), std::string::npos) << line;
        EXPECT_EQ(line.find("nonce-7"), std::string::npos) << line;
        if (line.find("handleUrl: https://elsewhere.example/oauth/suunto?code=***&state=***&x=1") !=
            std::string::npos)
            sawLink = true;
    }
    EXPECT_TRUE(sawLink);
    // The parameter name must match as a whole: "barcode=1" stays although it ends in "code". A
    // state after "#" is hidden like one in the query.
    EXPECT_EQ(VL_DeepLinkHandlerService::loggableLink("https://a.example/x?barcode=1&code=2#state=3"),
              "https://a.example/x?barcode=1&code=***#state=***");
}

TEST_F(DeepLinks, ActivationsRaisedBeforeTheRouterStartsReachItOnce) {
    // No world or router exists yet. The shared event has to keep the link until a listener
    // arrives.
    plat::LinkActivationEvent::shared().raise("https://any.example/CRNGame");
    newWorld();
    plat::SceneObject::create("Links")->addComponent<VL_DeepLinkHandlerService>();
    // The component starts listening during this frame and receives the waiting link; one
    // "StartGame()" shows that it was delivered a single time.
    harness->step(1);
    EXPECT_EQ(observed(), std::vector<std::string>{"StartGame()"});
    EXPECT_EQ(plat::Preferences::getInt("FirstUse", 1), 0);
    plat::LinkActivationEvent::shared().raise("https://any.example/CRNGame");
    // The router is listening now, so raise() reaches it without a frame. The count is 2 because
    // the first call is still in the target's list.
    EXPECT_EQ(observed().size(), 2u);
    // Gone with its world: later links wait for the next router.
    harness.reset();
    // The event outlives the world, so a listener left behind would refer to a destroyed router.
    EXPECT_EQ(plat::LinkActivationEvent::shared().listenerCount(), 0u);
}

} // namespace
