// The fitness link against its loopback stand-in: the authorisation flow through the browser
// stand-in and the returning link, the stored fields and their protected half, the valid-token gate,
// the API calls and their 401, the disconnection, and the renewal token kept out of every log.
#include "tests/services/FitnessFixture.h"

#include "platform/ui/Button.h"
#include "services/VL_StravaCtrl.h"
#include "tracks/VL_TrackPreviewService.h"
#include "tracks/VL_UserTrack.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace vtest {
namespace {

using Fitness = FitnessFixture;

// Drives the fitness service over a real HTTP client and judges it by three things: the requests
// the server recorded, the values left in the preferences and the credential store, and the
// addresses collected in `opened`. Answers arrive later than the calls that ask for them, so a
// test waits with pump() for one condition, or with settle() until no request is in flight, before
// it counts. connect() skips the browser flow by storing a token answer and telling the server
// which access token to accept. The server keeps its record for a whole test, so tables compare
// counts before and after a row. The last tests drive the activity list on top of the same
// service.
constexpr long long kFarFuture = 4102444800LL; // 2100-01-01

// Spells out the whole address, so parameter order and the unencoded redirect address are checked
// too. `base` serves twice because the fixture points the main and fitness hosts at one server,
// and 4242 is the fixture's kClientId.
std::string expectedAuthorizeUrl(const std::string& base, const std::string& state) {
    return base + "/oauth/authorize?client_id=4242&response_type=code&redirect_uri=" + base +
           "/stravaredirect/exchange_token&approval_prompt=force&scope=activity:read_all&state=" + state;
}

// Follows one authorisation from start to end: the opened address, the browser's redirects, the
// returning link, the code exchange and the stored fields. Five fields belong in the plain
// preferences and two, the access and renewal tokens, in the credential store.
TEST_F(Fitness, AuthorisationOpensTheAddressAndTheReturningLinkStoresTheSevenFields) {
    // A token left in the plain preferences by an older version moves on first read.
    server.addCode("code-1", FitnessApiServer::tokenAnswer("acc-777", "ref-777", kFarFuture, "777"));
    data().startAuthProcess();
    ASSERT_EQ(opened.size(), 1u);
    // Read before the link is handled, while the flow is still pending. The expected address
    // cannot be built without it, since the state is created by startAuthProcess().
    const std::string state = VL_StravaDataService::returnGuard().pendingState();
    ASSERT_EQ(state.size(), 32u);
    EXPECT_EQ(opened[0], expectedAuthorizeUrl(server.baseUrl(), state));

    const std::string link = browse(opened[0]);
    ASSERT_TRUE(link.starts_with("vallora://127.0.0.1:")) << link;
    // True means that the link was accepted and its exchange begun; nothing is stored until the
    // answer arrives, hence the wait on the user id.
    ASSERT_TRUE(data().handleDeepLink(link));
    ASSERT_TRUE(pump([] { return !VL_StravaDataService::getUserID().empty(); }));

    const auto exchanges = server.requestsTo(FitnessApiServer::kExchangePath);
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].param("code"), "code-1");
    EXPECT_FALSE(exchanges[0].hasHeader("email"));
    EXPECT_EQ(plain(VL_StravaDataService::kTokenType), "Bearer");
    EXPECT_EQ(plain(VL_StravaDataService::kExpiresAt), std::to_string(kFarFuture));
    EXPECT_EQ(plain(VL_StravaDataService::kAthleteId), "777");
    EXPECT_EQ(plain(VL_StravaDataService::kAthleteUsername), "ada_runs");
    EXPECT_EQ(plain(VL_StravaDataService::kAthleteProfile), "https://p.example/a.jpg");
    EXPECT_EQ(store->get(VL_StravaDataService::kAccessToken), "acc-777");
    EXPECT_EQ(store->get(VL_StravaDataService::kRefreshToken), "ref-777");
    // The secrets were found in the credential store above; this makes sure that no second copy
    // lies in the preferences.
    for (const char* key : VL_StravaDataService::kSecretFields)
        EXPECT_FALSE(plat::Preferences::hasKey(key)) << key;

    // The same link again is a replay: dropped, no second exchange.
    EXPECT_FALSE(data().handleDeepLink(link));
    // Gives a wrongly sent second exchange time to reach the server. Counting straight after the
    // call could miss it.
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requestsTo(FitnessApiServer::kExchangePath).size(), 1u);
}

// Neither the test nor its fixture sets a fitness handler, so the link can reach the exchange only
// through the app's own wiring between router and service.
TEST_F(Fitness, TheRouterHandsTheReturningLinkToTheFitnessLink) {
    server.addCode("code-1", FitnessApiServer::tokenAnswer("acc-5", "ref-5", kFarFuture, "555"));
    data().startAuthProcess();
    // at() throws if no address was opened, which fails the test cleanly, where an index would
    // read past the end of the vector.
    const std::string link = asMainHostLink(browse(opened.at(0)));
    VL_DeepLinkHandlerService::Instance()->handleUrl(link);
    ASSERT_TRUE(pump([] { return VL_StravaDataService::getUserID() == "555"; }));
    EXPECT_EQ(store->get(VL_StravaDataService::kAccessToken), "acc-5");
    VL_DeepLinkHandlerService::Instance()->handleUrl(link); // a replay through the router too
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requestsTo(FitnessApiServer::kExchangePath).size(), 1u);
}

// Checks both the return value and the number of exchange requests, so a link that is refused but
// still spends its code would fail. The codes are not registered with the server: the exchanges
// themselves fail, and only their being sent matters.
TEST_F(Fitness, ReturningLinksAreCheckedBeforeTheirCodeIsUsed) {
    const std::string authority = server.baseUrl().substr(std::string("http://").size());
    const std::string good = "vallora://" + authority + "/stravaredirect/exchange_token?code=";
    struct Case {
        const char* what;
        // "STATE" in a link is replaced by the pending state of the flow started for that row,
        // which is not known when the table is built.
        std::string link;
        bool withFlow; // a flow was started first
        bool accepted;
    };
    const Case cases[] = {
        {"no state at all (the peer may not forward it)", good + "c-a&scope=read", true, true},
        {"the flow's state", good + "c-b&state=STATE", true, true},
        {"the exchange form of the link",
         "vallora://" + authority + "/stravaoauth/exchange_token?code=c-g&state=STATE", true, true},
        {"a wrong state", good + "c-c&state=0123456789abcdef0123456789abcdef", true, false},
        {"a state with no flow started", good + "c-d&state=abc", false, false},
        {"no code", "vallora://" + authority + "/stravaredirect/exchange_token?state=STATE", true, false},
        {"another host", "vallora://evil.example/stravaredirect/exchange_token?code=c-e", true, false},
        {"another path", "vallora://" + authority + "/stravaoauthx/exchange_token?code=c-f", true, false},
    };
    for (const Case& c : cases) {
        // Drops what the row before left pending. Otherwise the row without a flow could be judged
        // against the state of the "wrong state" row ahead of it.
        VL_StravaDataService::returnGuard().reset();
        std::string link = c.link;
        if (c.withFlow) {
            data().startAuthProcess();
            const std::string state = VL_StravaDataService::returnGuard().pendingState();
            if (auto p = link.find("STATE"); p != std::string::npos) link.replace(p, 5, state);
        }
        // The server's record grows from row to row, so an accepted link is expected to add
        // exactly one to this count and a refused one nothing.
        const std::size_t before = server.requestsTo(FitnessApiServer::kExchangePath).size();
        EXPECT_EQ(data().handleDeepLink(link), c.accepted) << c.what;
        ASSERT_TRUE(settle());
        EXPECT_EQ(server.requestsTo(FitnessApiServer::kExchangePath).size(), before + (c.accepted ? 1 : 0))
            << c.what;
    }
}

// Starts from a working connection and lets the new authorisation fail at its last step. The link
// itself is accepted; it is the exchange answer that must leave the old token and athlete id in
// place.
TEST_F(Fitness, AFailedExchangeChangesNothing) {
    connect("acc-1", "ref-1", kFarFuture);
    data().startAuthProcess();
    const std::string link = browse(opened.back()); // the stand-in knows no grant for code-1
    ASSERT_TRUE(data().handleDeepLink(link));
    ASSERT_TRUE(settle());
    EXPECT_EQ(store->get(VL_StravaDataService::kAccessToken), "acc-1");
    EXPECT_EQ(plain(VL_StravaDataService::kAthleteId), "777");
}

TEST_F(Fitness, ASecretInThePlainPreferencesMovesToTheProtectedStoreOnFirstRead) {
    // Puts the token where it does not belong, with the credential store still empty, to make the
    // next read do the move.
    plat::Preferences::setString(VL_StravaDataService::kAccessToken, "old-access");
    plat::Preferences::setString(VL_StravaDataService::kTokenType, "Bearer");
    // This is the first read. The header value joins the token type, a space and the token, so it
    // also shows that the moved value is usable at once.
    const auto headers = VL_StravaDataService::getAuthHeaders();
    EXPECT_EQ(headers->get("Authorization"), "Bearer old-access");
    // The token is moved and not copied: the plain entry has to be gone, while the store now holds
    // the value.
    EXPECT_FALSE(plat::Preferences::hasKey(VL_StravaDataService::kAccessToken));
    EXPECT_EQ(store->get(VL_StravaDataService::kAccessToken), "old-access");
}

TEST_F(Fitness, ATokenAnswerWritesOnlyTheMembersItHolds) {
    connect("acc-1", "ref-1", kFarFuture);
    // The answer replaces "acc-1" with "acc-2". It has no renewal token and a null expiry, and
    // both count as not given, so "ref-1" and the old expiry stay, as does the athlete id.
    VL_StravaDataService::storeStravaUserData(
        R"({"access_token":"acc-2","expires_at":null,"token_type":"Bearer"})");
    EXPECT_EQ(store->get(VL_StravaDataService::kAccessToken), "acc-2");
    EXPECT_EQ(store->get(VL_StravaDataService::kRefreshToken), "ref-1");
    EXPECT_EQ(plain(VL_StravaDataService::kExpiresAt), std::to_string(kFarFuture));
    EXPECT_EQ(plain(VL_StravaDataService::kAthleteId), "777");
    VL_StravaDataService::storeStravaUserData("not json"); // changes nothing, throws nothing
    EXPECT_EQ(store->get(VL_StravaDataService::kAccessToken), "acc-2");
}

// The valid-token gate, one case per row: the stored state, the renewal's answer, what runs.
TEST_F(Fitness, TheValidTokenGate) {
    // One row of the gate. The first fields set up the stored state and the server's answer; the
    // bools in the last line say what must follow.
    struct Case {
        const char* what;
        // False leaves both stores empty, since connect() is then skipped.
        bool athlete;
        // Seconds added to the harness clock's present time; negative means that the token has
        // already expired.
        long long expiryFromNow;
        std::optional<std::string> errors; // the renewal's "errors" member as JSON text; none: absent
        int renewalStatus;
        // In order: a renewal request is sent, the callback runs, the error function runs, the
        // browser opens for a new authorisation, and the new access token replaces the old one.
        bool renews, callback, error, reauthorises, stored;
    };
    // The limit is strict: an expiry one second ahead runs the callback without a request, while
    // an expiry equal to now renews first. Of the "errors" values, null, false, an empty text,
    // "FALSE", [] and {} count as no error, but the number 0 counts as one. An HTTP 500 is a case
    // of its own: neither function runs, the browser stays closed and the old token is kept.
    const Case cases[] = {
        {"no athlete id", false, 100, {}, 200, false, false, true, true, false},
        {"expiry after now", true, 1, {}, 200, false, true, false, false, false},
        {"expiry equal to now", true, 0, {}, 200, true, true, false, false, true},
        {"expiry before now, errors absent", true, -1, {}, 200, true, true, false, false, true},
        {"errors null", true, -1, "null", 200, true, true, false, false, true},
        {"errors false", true, -1, "false", 200, true, true, false, false, true},
        {"errors empty text", true, -1, "\"\"", 200, true, true, false, false, true},
        {"errors FALSE", true, -1, "\"FALSE\"", 200, true, true, false, false, true},
        {"errors []", true, -1, "[]", 200, true, true, false, false, true},
        {"errors {}", true, -1, "{}", 200, true, true, false, false, true},
        {"errors true", true, -1, "true", 200, true, false, true, true, false},
        {"errors 0", true, -1, "0", 200, true, false, true, true, false},
        {"errors invalid", true, -1, "\"invalid\"", 200, true, false, true, true, false},
        {"renewal HTTP failure", true, -1, {}, 500, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::Preferences::resetForTests();
        // Resetting the preferences does not touch the credential store, so each row gets a new
        // one. The member and the registered store must be the same object, because the checks
        // below read through `store`.
        store = std::make_shared<plat::MemoryCredentialStore>();
        plat::setCredentialStore(store);
        opened.clear();
        if (c.athlete) connect("acc-old", "ref-old", nowUnix() + c.expiryFromNow);
        auto answer =
            nlohmann::ordered_json::parse(FitnessApiServer::tokenAnswer("acc-new", "ref-new", kFarFuture));
        // Parsing keeps the JSON types apart: the row text false becomes a boolean, while
        // "\"FALSE\"" becomes a string.
        if (c.errors) answer["errors"] = nlohmann::ordered_json::parse(*c.errors);
        HttpReply reply;
        reply.status = c.renewalStatus;
        reply.body = answer.dump();
        reply.contentType = "application/json";
        server.setRenewalReply(reply);
        const std::size_t renewalsBefore = server.requestsTo(FitnessApiServer::kRenewalPrefix).size();

        int callbacks = 0, errors = 0;
        // Asks for valid-token handling with two counters, so a function that runs twice is
        // noticed as well as one that does not run.
        data().CheckTokenAndExecute([&] { ++callbacks; }, [&] { ++errors; });
        ASSERT_TRUE(settle());

        const auto renewals = server.requestsTo(FitnessApiServer::kRenewalPrefix);
        EXPECT_EQ(renewals.size() - renewalsBefore, c.renews ? 1u : 0u);
        // The count above is checked with EXPECT, which does not stop the test, so back() needs
        // its own guard against an empty list.
        if (c.renews && !renewals.empty()) {
            // The renewal token travels as the last path segment, with no query and no
            // Authorization header.
            EXPECT_EQ(renewals.back().path, std::string(FitnessApiServer::kRenewalPrefix) + "ref-old");
            EXPECT_TRUE(renewals.back().query.empty());
            EXPECT_FALSE(renewals.back().hasHeader("Authorization"));
        }
        EXPECT_EQ(callbacks, c.callback ? 1 : 0);
        EXPECT_EQ(errors, c.error ? 1 : 0);
        EXPECT_EQ(opened.size(), c.reauthorises ? 1u : 0u);
        if (c.athlete) {
            // After a refused or failed renewal the old token must still be there, even though the
            // answer's body carried "acc-new".
            EXPECT_EQ(store->get(VL_StravaDataService::kAccessToken), c.stored ? "acc-new" : "acc-old");
        }
    }
}

TEST_F(Fitness, AnApi401ReauthorisesAndTheListAnswerIsParsed) {
    connect("acc-1", "ref-1", kFarFuture);
    server.setActivities(
        {R"({"name":"Morning run","description":"hills","id":31,"start_date":"2026-05-01T07:00:00Z"})"});
    // Stays empty until the callback runs, which tells "not called" apart from "called with an
    // empty list".
    std::optional<std::vector<StravaActivity>> got;
    data().RequestUserActivities([&](std::vector<StravaActivity> l) { got = std::move(l); }, {}, 1, 10);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 1u);
    EXPECT_EQ((*got)[0].ID(), "31");
    EXPECT_EQ((*got)[0].Name(), "Morning run");
    const auto calls = server.requestsTo("/api/v3/athletes/777/activities");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].query, "page=1&per_page=10");
    EXPECT_EQ(calls[0].header("Authorization"), "Bearer acc-1");
    EXPECT_TRUE(opened.empty());

    // Changes only what the server accepts. The stored token still has an expiry far ahead, so the
    // gate lets it through and the refusal comes from the API call itself.
    server.setAccessToken("another"); // the service no longer takes ours
    got.reset();
    data().RequestUserActivities([&](std::vector<StravaActivity> l) { got = std::move(l); }, {}, 1, 10);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(got);
    ASSERT_EQ(opened.size(), 1u);
    // Compares just the beginning, because the address ends in a state created for this flow.
    EXPECT_TRUE(opened[0].starts_with(server.baseUrl() + "/oauth/authorize?client_id=4242"));
}

TEST_F(Fitness, LogoutPostsTheDeauthorisationAndClearsAllSevenAtOnce) {
    connect("acc-9", "ref-9", kFarFuture);
    // Holds the answer back, so the checks after logout() run while the request is still pending.
    server.http().setFault("POST", FitnessApiServer::kDeauthorizePath,
                           HttpFault{.delay = std::chrono::milliseconds(300)});
    int done = 0;
    data().logout([&] { ++done; });
    // Cleared before the answer arrives.
    for (const char* key : VL_StravaDataService::kPlainFields)
        EXPECT_EQ(plain(key), "") << key;
    for (const char* key : VL_StravaDataService::kSecretFields) {
        EXPECT_FALSE(store->get(key)) << key;
        EXPECT_FALSE(plat::Preferences::hasKey(key)) << key;
    }
    // The fields are empty already, but the caller's function waits for the server's answer.
    EXPECT_EQ(done, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(done, 1);
    const auto posts = server.requestsTo(FitnessApiServer::kDeauthorizePath);
    ASSERT_EQ(posts.size(), 1u);
    // The body still carries the old token although the store is empty by now, so logout() has to
    // read the token before it clears the fields.
    EXPECT_EQ(posts[0].body, R"({"access_token":"acc-9"})");
    EXPECT_FALSE(posts[0].hasHeader("Authorization"));
}

TEST_F(Fitness, TheRenewalTokenReachesNoLog) {
    // A distinctive text, so a match in a log line can only be the token itself.
    const std::string refresh = "REFRESH-S3CRET-4711";
    LogCapture capture;
    // Covers two ways for a renewal to fail, first an HTTP 500 and then a timeout, because each
    // can write its own log lines with the address in them.
    for (bool timeout : {false, true}) {
        // An expiry five seconds in the past makes the gate renew at once, and the address of that
        // renewal contains the token.
        connect("acc-1", refresh, nowUnix() - 5);
        // The star covers the last path segment, which is the token.
        const std::string renewal = std::string(FitnessApiServer::kRenewalPrefix) + "*";
        if (timeout) {
            server.http().setFault("GET", renewal, HttpFault{.delay = std::chrono::milliseconds(1500)});
        } else {
            HttpReply failure;
            failure.status = 500;
            failure.body = "boom";
            server.setRenewalReply(failure);
        }
        data().CheckTokenAndExecute([] {}, [] {});
        if (timeout) {
            // The request processor reads its time from `t`, so moving it by 11 brings the timeout
            // without waiting; the 1.5 s delay keeps the request open meanwhile.
            t += 11; // past the 10 s of the renewal
            ASSERT_TRUE(pump([&] { return client->inFlight() == 0; }));
        }
        ASSERT_TRUE(settle());
    }
    // Shows that both passes really sent a renewal; otherwise the search through the logs would
    // prove little.
    EXPECT_EQ(server.requestsTo(FitnessApiServer::kRenewalPrefix).size(), 2u);
    std::vector<std::string> logs = capture.lines();
    // The log service keeps its own text besides the captured lines, so it is searched too.
    logs.push_back(VL_LogService::Instance()->getLogs());
    bool sawRenewalLine = false;
    for (const std::string& line : logs) {
        EXPECT_EQ(line.find(refresh), std::string::npos) << line;
        sawRenewalLine = sawRenewalLine || line.find("refreshtoken=***") != std::string::npos;
    }
    EXPECT_TRUE(sawRenewalLine); // the failure lines were written, cut
}

// Builds one activity as JSON text. The name is inserted without escaping, so it must not contain
// quotes or backslashes.
std::string activity(int id, const std::string& name) {
    return R"({"name":")" + name + R"(","description":"","id":)" + std::to_string(id) +
           R"(,"start_date":"2026-05-01T07:00:00Z"})";
}

// Counts the list entries among the panel's children. The spinner lives in the same panel and is
// left out, as are rows already marked for destruction, which are still listed as children.
std::size_t rowCount(const VL_StravaCtrl& ctrl) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < ctrl.listPanelTransform->childCount(); ++i) {
        plat::SceneObject* c = ctrl.listPanelTransform->child(i);
        if (c != ctrl.loadingSpinner && !c->destroyPending()) ++n;
    }
    return n;
}

// Returns the queries in the order the server recorded them, so a test can check the sequence of
// pages as well as their number.
std::vector<std::string> pagesAsked(const FitnessApiServer& server) {
    std::vector<std::string> out;
    for (const auto& r : server.requestsTo("/api/v3/athletes/"))
        out.push_back(r.query);
    return out;
}

// With 13 activities, page 1 brings ten, page 2 three and page 3 none. The short second page does
// not end the loading, only the empty third does, so exactly three requests are expected.
TEST_F(Fitness, TheListPagesByTenAndStopsAtTheFirstEmptyPage) {
    connect("acc-1", "ref-1", kFarFuture);
    std::vector<std::string> list;
    for (int i = 0; i < 13; ++i)
        list.push_back(activity(100 + i, "Run " + std::to_string(i)));
    server.setActivities(list);
    // Page 1 answers late enough for a frame to see it loading.
    server.http().setFault("GET", "/api/v3/athletes/*", HttpFault{.delay = std::chrono::milliseconds(200)});

    VL_StravaCtrl::open();
    VL_StravaCtrl* ctrl = VL_StravaCtrl::Instance();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(ctrl->listPanelTransform, nullptr);
    EXPECT_EQ(Vallora_AppViewManager::Instance()->getCurrentView(), VL_StravaCtrl::kViewName);
    // One frame lets the list begin page 1, whose delayed answer leaves the loading flag and the
    // spinner there to be seen.
    harness->world().step(0.f);
    EXPECT_TRUE(ctrl->currentlyLoadingNewTracks);
    EXPECT_TRUE(ctrl->loadingSpinner->activeSelf()); // while page 1 loads
    // Lifts the delay for the pages that follow.
    server.http().setFault("GET", "/api/v3/athletes/*", HttpFault{});
    ASSERT_TRUE(settle());
    for (int i = 0; i < 10; ++i) { // room for page requests that must not come
        harness->world().step(0.f);
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(pagesAsked(server),
              (std::vector<std::string>{"page=1&per_page=10", "page=2&per_page=10", "page=3&per_page=10"}));
    EXPECT_EQ(rowCount(*ctrl), 13u);
    // The empty page 3 was asked for but does not move this number.
    EXPECT_EQ(ctrl->lastPageLoadedContainingData, 2);
    EXPECT_FALSE(ctrl->loadingSpinner->activeSelf());
    // Rows are added ahead of the spinner, which has to remain the panel's last child.
    EXPECT_EQ(ctrl->listPanelTransform->child(ctrl->listPanelTransform->childCount() - 1),
              ctrl->loadingSpinner);

    // A row opens its activity's track in the preview: not saved, no address, not viewed directly.
    server.setStreams(R"([{"type":"latlng","data":[[45.9,6.8],[45.91,6.81]],"original_size":2},
                          {"type":"time","data":[0,30],"original_size":2}])");
    // Takes the first child that is not the spinner, which is the row of "Run 0" with id 100.
    plat::SceneObject* row = ctrl->listPanelTransform->child(0) == ctrl->loadingSpinner
                                 ? ctrl->listPanelTransform->child(1)
                                 : ctrl->listPanelTransform->child(0);
    row->getComponentInChildren<plat::ui::Button>(true)->onClick().invoke();
    auto* preview = VL_TrackPreviewService::Instance();
    // The click only starts the request for the streams; the preview is called once they have
    // arrived.
    ASSERT_TRUE(pump([&] { return preview->lastPreview().has_value(); }));
    const auto& call = *preview->lastPreview();
    EXPECT_EQ(call.trackData->TrackName, "Run 0");
    EXPECT_TRUE(call.trackData->isStrava);
    // Two positions and two times are merged into two track points.
    EXPECT_EQ(call.trackData->TrackPoints->size(), 2u);
    EXPECT_FALSE(call.saveTrack);
    EXPECT_FALSE(call.showStandardViewAfterSaving);
    EXPECT_FALSE(call.trackurl);
    EXPECT_FALSE(call.viewTrackDirectly);
    EXPECT_EQ(server.requestsTo("/api/v3/activities/100/streams").size(), 1u);
}

// The server was given no activities, so page 1 comes back empty and ends the loading at once. The
// ten settled frames leave room for a second request that would break the count.
TEST_F(Fitness, AnEmptyFirstPageLoadsNoSecond) {
    connect("acc-1", "ref-1", kFarFuture);
    VL_StravaCtrl::open();
    for (int i = 0; i < 10; ++i) {
        harness->world().step(0.f);
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(pagesAsked(server), (std::vector<std::string>{"page=1&per_page=10"}));
}

// Nothing is stored, so the gate takes its path for a user with no athlete id: the view closes,
// the browser opens once and no API request leaves the app.
TEST_F(Fitness, WithoutATokenTheListClosesAndTheAuthorisationOpens) {
    VL_StravaCtrl::open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(Vallora_AppViewManager::Instance()->getCurrentView(), "");
    EXPECT_EQ(opened.size(), 1u);
    // The loading flag must be released on this path too, where no page ever answers.
    EXPECT_FALSE(VL_StravaCtrl::Instance()->currentlyLoadingNewTracks);
    EXPECT_TRUE(server.requestsTo("/api/v3/").empty());
}

} // namespace
} // namespace vtest
