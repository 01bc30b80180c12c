// Account requests through the real transport against the loopback account API.
#include "app/SorvinLoadingMessageDisplay.h"
#include "app/Vallora_AppViewManager.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Files.h"
#include "platform/text/DateTime.h"
#include "services/SorvinLoginRequests.h"
#include "services/VL_RemoteSettingsService.h"
#include "tests/services/AccountFixture.h"
#include "tests/support/services/FakeSocialLogin.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>

namespace {

using vtest::AccountApiServer;
using vtest::HttpFault;
using vtest::HttpReply;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Tests here start a call through service(), advance the world with pump or pumpRequests until the
// answer has arrived, and then check four places: the stored account, the open message boxes, the
// recorded events and the requests the server kept.
struct AccountRequests : vtest::AccountFixture {
    SorvinLoginRequests& service() { return *SorvinLoginRequests::Instance(); }

    // The body the server got for the last request, parsed in member order.
    Json lastBody() { return Json::parse(server.requests().back().body); }
    // Iteration follows the order of the members in the text because Json is ordered_json. With
    // nlohmann's default json type the keys would come out sorted, and the order checks below
    // would prove nothing.
    static std::vector<std::string> keys(const Json& obj) {
        std::vector<std::string> out;
        for (auto it = obj.begin(); it != obj.end(); ++it)
            out.push_back(it.key());
        return out;
    }
    // Looks the text up at the moment of the check, so the expected box follows the active
    // language instead of a fixed English string.
    static std::string serverErrorText() {
        return plat::LocalizationManager::instance().getTranslation(SorvinLoginRequests::kServerErrorTerm);
    }
    // Puts an account in place without any request, in the same JSON form the server answers with.
    // Request counts in a test that uses it therefore still start at zero.
    void storeAccount(const vtest::StandInAccount& a) {
        SorvinLoginRequests::saveUserData(AccountApiServer::accountJson(a), true);
    }
};

// The comparison is byte for byte: another case, a leading blank or a trailing newline all mean
// no. One of the two callbacks has to run for each check, including on a bad status or a timeout.
TEST_F(AccountRequests, ExistenceCheckSaysYesOnlyForTheExactBodyTrue) {
    struct Case {
        std::optional<std::string> body;
        int status;
        bool delayed;
        bool exists;
    };
    // The row with "true" and status 500 shows that the status outranks the body. The last row has
    // a perfect answer that merely comes too late.
    const Case cases[] = {
        {"true", 200, false, true},    {"True", 200, false, false},  {" true", 200, false, false},
        {"true\n", 200, false, false}, {"false", 200, false, false}, {"", 200, false, false},
        {"true", 500, false, false},   {"true", 200, true, false}, // timed out after 10 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.value_or("") + " " + std::to_string(c.status) + (c.delayed ? " delayed" : ""));
        server.setUserExistsBody(c.body);
        HttpFault fault;
        // A default HttpFault changes nothing, so setting a new one in each round also removes the
        // fault of the round before.
        if (c.status != 200) fault.status = c.status;
        if (c.delayed) fault.delay = std::chrono::milliseconds(800);
        server.http().setFault("GET", "/api/userexists.json", fault);
        int yes = 0, no = 0;
        // Rewinds the transport clock, so that the deadline of this round's request is counted
        // from zero.
        t = 0;
        service().checkUserExists(
            "ada@example.org", [&] { ++yes; }, [&] { ++no; });
        if (c.delayed) {
            // The clock may jump only once the server is working on the request. The 800 ms of
            // real delay holds the reply back long enough for that, and the jump to 10.5 then
            // exceeds the 10 s limit without a real wait.
            ASSERT_TRUE(pump([&] { return server.http().inProgress() > 0; }));
            t = 10.5f; // past the check's 10 s on the transport clock
        }
        // Both callbacks hold references to this round's yes and no, so the round must not end
        // before one of them has run.
        ASSERT_TRUE(pump([&] { return yes + no == 1; }));
        EXPECT_EQ(yes, c.exists ? 1 : 0);
        EXPECT_EQ(no, c.exists ? 0 : 1);
    }
    // Removes the fault and the fixed body, so that the answer depends on the accounts added to
    // the server from here on.
    server.http().setFault("GET", "/api/userexists.json", {});
    server.setUserExistsBody(std::nullopt);
    server.addAccount(ada());
    // The plus sign travels percent-encoded, so the server reads the address unchanged.
    auto plus = ada();
    plus.email = "ada+alps@example.org";
    server.addAccount(plus);
    // The second callback is empty on purpose of the count: a "no" leaves yes at 0 and the pump
    // below fails.
    int yes = 0;
    service().checkUserExists(
        "ada+alps@example.org", [&] { ++yes; }, [] {});
    ASSERT_TRUE(pump([&] { return yes == 1; }));
    const auto rec = server.requests().back();
    EXPECT_EQ(rec.query, "email=ada%2Balps%40example.org");
    EXPECT_EQ(rec.param("email"), "ada+alps@example.org");
    EXPECT_FALSE(rec.hasHeader("user-token")) << "the existence check sends no account headers";
}

// Each row gives the server one fixed reply and then checks everything a login may touch: the
// stored account, the token, the events, the message boxes and the scene.
TEST_F(AccountRequests, LoginAnswersAreReadAsTheirFormSays) {
    const Json account = AccountApiServer::accountJson(ada());
    Json nullError = account;
    // A member "error" that is present but null counts as no error, so testing for the member's
    // presence alone would refuse this login.
    nullError["error"] = nullptr;
    Json numericId = account;
    // A number is stored as its decimal text. This one is above 4294967295, so passing it through
    // a 32-bit integer would change the digits.
    numericId["id"] = 9007199254;
    // Only the e-mail and the token are given. The login is still accepted, and the absent id
    // reads back as an empty string.
    Json missing = Json{{"email", "ada@example.org"}, {"auth_token", "tok-2"}};
    struct Case {
        const char* what;
        HttpReply reply;
        bool stored;
        std::string id;
        std::string box; // the first box's text ("" for none)
    };
    const std::string serverError = serverErrorText();
    // The two refusals carry the same body. With status 200 the server's own text is shown, while
    // with 401 the general server error takes its place, so the body's text matters only after a
    // good status.
    const Case cases[] = {
        {"no error", {200, account.dump(), "application/json", {}}, true, "42", ""},
        {"null error", {200, nullError.dump(), "application/json", {}}, true, "42", ""},
        {"numeric id", {200, numericId.dump(), "application/json", {}}, true, "9007199254", ""},
        {"absent members", {200, missing.dump(), "application/json", {}}, true, "", ""},
        {"refused in a 200",
         {200, R"({"error":"Invalid email or password."})", "application/json", {}},
         false,
         "",
         "Invalid email or password."},
        {"refused with 401",
         {401, R"({"error":"Invalid email or password."})", "application/json", {}},
         false,
         "",
         serverError},
        {"not JSON", {200, "<html>maintenance</html>", "text/html", {}}, false, "", serverError},
        {"not an object", {200, "[1,2]", "application/json", {}}, false, "", serverError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newWorld();
        // The token is kept in the credential store and the other fields in the preferences, so
        // both are emptied. Otherwise the account accepted in one row would still be found in the
        // refused rows.
        plat::Preferences::deleteAll();
        (void)store->remove("token");
        events->clear();
        server.setLoginReply(c.reply);
        // The server's count runs on over all rows, so each row waits for one more than it found.
        const std::size_t before = server.http().requestCount();
        service().sendLoginRequest("ada@example.org", "analytical");
        ASSERT_TRUE(pumpRequests(before + 1));
        EXPECT_EQ(SorvinLoginRequests::UserHasAnAccount(), c.stored);
        EXPECT_EQ(events->count(plat::Analytics::kEventLogin), c.stored ? 1u : 0u)
            << "only accepted logins count";
        // The error event belongs to the general failure only. A refusal inside a 200 shows its
        // text but records neither a login nor a login error.
        EXPECT_EQ(events->count("UserLoginError"), c.box == serverError ? 1u : 0u);
        EXPECT_EQ(SorvinLoginRequests::getUserID(), c.id);
        const auto texts = boxTexts();
        if (c.box.empty()) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], c.box);
        }
        if (c.stored) {
            EXPECT_EQ(h().world().activeScene()->name(), "Map") << "the map opens";
            // Only the row with absent members has "tok-2" in its body. The other accepted rows
            // send Ada's account, so her token is expected there.
            EXPECT_EQ(SorvinLoginRequests::getUserToken(),
                      c.reply.body.find("tok-2") != std::string::npos ? "tok-2" : "S3cr3t-Token-Of-Ada");
        }
    }
    // Ends the fixed replies.
    server.setLoginReply(std::nullopt);
}

TEST_F(AccountRequests, AFailedLoginOffersTheStatusAndTransportErrorUnderMore) {
    server.setRefusal(AccountApiServer::Refusal::Status401);
    service().sendLoginRequest("ada@example.org", "wrong");
    ASSERT_TRUE(pumpRequests(1));
    auto open = boxes();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(buttonLabels(open[0]), (std::vector<std::string>{"OK", "More ..."}));
    // Buttons are counted from zero, so 1 is "More ...". The step after it lets the first box go
    // and the second one appear before the texts are read.
    press(open[0], 1);
    h().step();
    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u) << "More closes the first box and opens the details";
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with "401 : ".
    EXPECT_EQ(texts[0].rfind("401 : ", 0), 0u) << texts[0];
    EXPECT_GT(texts[0].size(), std::string("401 : ").size()) << "the transport's error text follows";
}

TEST_F(AccountRequests, ASecondLoginOverwritesEveryStoredFieldAndTheToken) {
    // Starting from Ada's data and emptying lastname, beta and extra makes leftovers visible: a
    // login that skipped empty values would keep Ada's.
    auto bea = ada();
    bea.email = "bea@example.org";
    bea.password = "bea-password";
    bea.username = "bea";
    bea.firstname = "Bea";
    bea.lastname = "";
    bea.id = "b-7";
    bea.beta = "";
    bea.extra = "";
    bea.token = "Token-Of-Bea";
    server.addAccount(ada());
    server.addAccount(bea);
    service().sendLoginRequest("ada@example.org", "analytical");
    ASSERT_TRUE(pumpRequests(1));
    // Makes sure that Ada's login was really stored. Without it, Bea's values might be filling
    // empty fields instead of replacing old ones.
    ASSERT_EQ(SorvinLoginRequests::getUserToken(), "S3cr3t-Token-Of-Ada");
    // The stored account outlives the world, because it is kept in the preferences and the
    // credential store. Bea therefore logs in on top of Ada's data.
    newWorld();
    service().sendLoginRequest("bea@example.org", "bea-password");
    ASSERT_TRUE(pumpRequests(2));
    EXPECT_EQ(SorvinLoginRequests::getUserEmail(), "bea@example.org");
    EXPECT_EQ(SorvinLoginRequests::getUserUsername(), "bea");
    EXPECT_EQ(SorvinLoginRequests::getUserFirstname(), "Bea");
    EXPECT_EQ(SorvinLoginRequests::getUserLastname(), "");
    EXPECT_EQ(SorvinLoginRequests::getUserID(), "b-7");
    EXPECT_EQ(SorvinLoginRequests::getUserExtra(), "");
    EXPECT_EQ(plat::Preferences::getString("beta"), "");
    EXPECT_EQ(SorvinLoginRequests::getUserToken(), "Token-Of-Bea");
}

TEST_F(AccountRequests, BodiesAreValidJsonInMemberOrderWhateverThePasswordHolds) {
    // JSON demands an escape for the quote, the backslash and every character below 0x20, here
    // 0x01, the newline and the tab. A body glued together without escaping would fail to parse
    // and be counted by invalidBodies().
    const std::string password = std::string("q\"uote\\back") + '\x01' + "\nline\ttab";
    service().sendLoginRequest("ada@example.org", password);
    ASSERT_TRUE(pumpRequests(1));
    EXPECT_EQ(server.invalidBodies(), 0u);
    Json body = lastBody();
    EXPECT_EQ(keys(body), (std::vector<std::string>{"user"}));
    EXPECT_EQ(keys(body["user"]), (std::vector<std::string>{"email", "password"}));
    // Parsing undoes the escapes, so equality shows that the password reached the server byte for
    // byte.
    EXPECT_EQ(body["user"]["password"], password);
    EXPECT_EQ(server.requests().back().header("Content-Type"), "application/json");
    EXPECT_FALSE(server.requests().back().hasHeader("user-token"));

    // The argument order differs from the body's: the call takes the password first, while the
    // JSON has email before password. Two swapped strings would still compile, and these checks
    // would catch them.
    service().sendSignUpRequest(password, "new@example.org", "newbie", true);
    ASSERT_TRUE(pumpRequests(2));
    EXPECT_EQ(server.invalidBodies(), 0u);
    body = lastBody();
    EXPECT_EQ(keys(body["user"]), (std::vector<std::string>{"email", "password", "username", "newsletter"}));
    EXPECT_EQ(body["user"]["password"], password);
    EXPECT_EQ(body["user"]["newsletter"], true) << "a JSON boolean";
}

TEST_F(AccountRequests, SignUpStoresTheNewAccountOrListsTheRefusedFieldsInOrder) {
    server.addAccount(ada());
    // Breaks three rules at once: the address is Ada's, "abc" has 3 of the 6 characters needed,
    // and the username is blank. The single box must then list three lines below "Error : ", in
    // the server's order.
    service().sendSignUpRequest("abc", "ada@example.org", "", false);
    ASSERT_TRUE(pumpRequests(1));
    EXPECT_EQ(events->count("UserSignUpError"), 1u);
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Error : \nemail has already been taken\npassword is too short "
                                        "(minimum is 6 characters)\nusername can't be blank"}));
    EXPECT_FALSE(SorvinLoginRequests::UserHasAnAccount());

    // Starts without the refusal's box, so the final check for no boxes speaks of the second
    // sign-up alone.
    newWorld();
    service().sendSignUpRequest("long-enough", "neu@example.org", "neu", false);
    ASSERT_TRUE(pumpRequests(2));
    EXPECT_TRUE(SorvinLoginRequests::UserHasAnAccount());
    EXPECT_EQ(SorvinLoginRequests::getUserUsername(), "neu");
    // The server makes the token for a new account, so the expected value is read from there.
    EXPECT_EQ(SorvinLoginRequests::getUserToken(), server.account("neu@example.org")->token);
    EXPECT_EQ(events->count(plat::Analytics::kEventSignUp), 1u);
    EXPECT_TRUE(boxTexts().empty());
}

// A 401 on the check is reported to the caller but does not log the user out: the e-mail and the
// old token stay stored, and no login is counted.
TEST_F(AccountRequests, ARefusedTokenKeepsTheAccountAndStillCallsBack) {
    server.addAccount(ada());
    auto stale = ada();
    // The server knows Ada only with her current token, so this one gets the 401.
    stale.token = "an-old-token";
    storeAccount(stale);
    // Collecting the statuses tells the two checks apart: size 1 means the refused one has
    // answered, size 2 the accepted one.
    std::vector<long> statuses;
    service().validateToken([&](const VL_HTTPRequestUtils::VL_HTTPResponse& r) {
        statuses.push_back(static_cast<long>(r.StatusCode()));
    });
    ASSERT_TRUE(pump([&] { return statuses.size() == 1; }));
    EXPECT_EQ(statuses[0], 401);
    EXPECT_EQ(server.requests().back().header("email"), "ada@example.org");
    EXPECT_EQ(server.requests().back().header("user-token"), "an-old-token");
    EXPECT_EQ(SorvinLoginRequests::getUserToken(), "an-old-token");
    EXPECT_EQ(SorvinLoginRequests::getUserEmail(), "ada@example.org");
    EXPECT_EQ(events->count(plat::Analytics::kEventLogin), 0u);

    // A valid token refreshes the other fields and keeps the stored token.
    auto renamed = ada();
    renamed.firstname = "Augusta";
    renamed.token = "an-old-token";
    server.addAccount(renamed); // found by its token, which the first one does not have
    storeAccount(renamed);
    // Spoils the local copy, so that "Augusta" can come only from the server's answer.
    plat::Preferences::setString("firstname", "stale");
    service().validateToken([&](const VL_HTTPRequestUtils::VL_HTTPResponse& r) {
        statuses.push_back(static_cast<long>(r.StatusCode()));
    });
    ASSERT_TRUE(pump([&] { return statuses.size() == 2; }));
    EXPECT_EQ(statuses[1], 200);
    EXPECT_EQ(SorvinLoginRequests::getUserFirstname(), "Augusta");
    EXPECT_EQ(SorvinLoginRequests::getUserToken(), "an-old-token");
    // A successful check counts as a login, although no password was sent.
    EXPECT_EQ(events->count(plat::Analytics::kEventLogin), 1u);
}

// Both ages count as a login, and the creation time alone decides about the sign-up: 60 seconds
// still counts as new, 61 does not.
TEST_F(AccountRequests, SocialLoginCountsASignUpOnlyForAccountsAtMostAMinuteOld) {
    for (int age : {60, 61}) {
        SCOPED_TRACE(age);
        newWorld();
        plat::Preferences::deleteAll();
        events->clear();
        vtest::FakeSocialLogin social(h().world());
        social.userId = "fb-" + std::to_string(age);
        social.email = "social" + std::to_string(age) + "@example.org";
        social.token = "provider-token-" + std::to_string(age);
        // The fake lives on the stack, so the shared pointer gets a deleter that does nothing. The
        // registration must be undone before the fake goes out of scope.
        plat::setSocialLogin(std::shared_ptr<plat::SocialLogin>(&social, [](plat::SocialLogin*) {}));
        server.addSocialToken(social.userId, social.token);
        const plat::DateTime now = plat::DateTime::utcNow();
        server.setSocialCreatedAt(now.addSeconds(-age).toIsoString());
        const std::size_t before = server.http().requestCount();
        service().sendFacebookLoginRequest();
        // The result is kept and asserted only after the social login is unset. A failing ASSERT
        // returns at once and would leave the registration pointing at a dead object.
        const bool answered = pumpRequests(before + 1);
        plat::setSocialLogin(nullptr);
        ASSERT_TRUE(answered);
        // The provider is asked for the name and e-mail first, and the server then gets them
        // together with the uid and the token that proves it.
        EXPECT_EQ(social.logins.back(), (std::vector<std::string>{"public_profile", "email"}));
        EXPECT_EQ(social.graphPaths.back(), "me?fields=id,name,email");
        const Json body = lastBody();
        EXPECT_EQ(keys(body["user"]), (std::vector<std::string>{"name", "email", "uid", "token"}));
        EXPECT_EQ(body["user"]["uid"], social.userId);
        EXPECT_TRUE(SorvinLoginRequests::UserHasAnAccount());
        EXPECT_EQ(events->count(plat::Analytics::kEventLogin), 1u);
        EXPECT_EQ(events->count(plat::Analytics::kEventSignUp), age <= 60 ? 1u : 0u);
    }
}

TEST_F(AccountRequests, SocialLoginThatIsCancelledFailsOrForgesAUidSendsNothingOrIsRefused) {
    vtest::FakeSocialLogin social(h().world());
    plat::setSocialLogin(std::shared_ptr<plat::SocialLogin>(&social, [](plat::SocialLogin*) {}));
    vtest::LogCapture log;
    // Cancelling is the user's own choice, so it leaves a log line and no box. An error from the
    // provider is shown with the provider's text.
    social.outcome = vtest::FakeSocialLogin::Outcome::Cancelled;
    service().sendFacebookLoginRequest();
    h().step();
    h().step();
    EXPECT_TRUE(log.contains("User cancelled login"));
    EXPECT_TRUE(boxTexts().empty());
    social.outcome = vtest::FakeSocialLogin::Outcome::Error;
    service().sendFacebookLoginRequest();
    h().step();
    h().step();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{social.errorText}));
    // Neither outcome produced a request, which is also why waiting for a count of 1 below is
    // right.
    EXPECT_EQ(server.http().requestCount(), 0u);
    // A token the provider never gave for this uid is refused by the server.
    social.outcome = vtest::FakeSocialLogin::Outcome::User;
    server.addSocialToken(social.userId, "the-real-token");
    social.token = "a-forged-token";
    service().sendFacebookLoginRequest();
    const bool answered = pumpRequests(1);
    plat::setSocialLogin(nullptr);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(SorvinLoginRequests::UserHasAnAccount());
    // Looks at the last box because the error box of the case before has not been closed.
    EXPECT_EQ(boxTexts().back(), AccountApiServer::kRefusalText);
}

TEST_F(AccountRequests, LogoutForgetsTheAccountAndTheTokenAndOpensTheLoginScene) {
    for (bool showSignupForm : {false, true}) {
        SCOPED_TRACE(showSignupForm);
        newWorld();
        storeAccount(ada());
        ASSERT_TRUE(SorvinLoginRequests::UserHasAnAccount());
        // Drops whatever was recorded up to here, since the list of names is compared as a whole
        // below.
        events->clear();
        SorvinLoginRequests::logout(showSignupForm);
        for (const char* key : {"email", "token", "beta", "extra", "id", "username", "firstname", "lastname"})
            EXPECT_FALSE(plat::Preferences::hasKey(key)) << key;
        // The token has two possible homes, the old preferences key and the credential store, and
        // both must be empty.
        EXPECT_FALSE(store->get("token"));
        EXPECT_FALSE(SorvinLoginRequests::UserHasAnAccount());
        EXPECT_EQ(events->names(), (std::vector<std::string>{"UserLoggedOut"}));
        // The fallback of -1 tells a missing key from a stored 0. The value has to be there after
        // the logout has cleared the account's keys, as it carries the choice of form over to the
        // login scene.
        EXPECT_EQ(plat::Preferences::getInt(SorvinLoginRequests::kShowSignupFormKey, -1),
                  showSignupForm ? 1 : 0);
        // The scene change takes effect in a step, not inside logout().
        h().step();
        ASSERT_NE(h().world().activeScene(), nullptr);
        EXPECT_EQ(h().world().activeScene()->name(), "Login");
        EXPECT_NE(h().world().findObject("LoginScreen"), nullptr);
    }
}

TEST_F(AccountRequests, TheTokenReachesNoPreferencesFileLogLineOrUrl) {
    // The lowest level lets the most lines through, so the search at the end also covers the debug
    // output of the requests.
    plat::setLogLevel(plat::LogLevel::Debug);
    vtest::LogCapture log;
    server.addAccount(ada());
    service().sendLoginRequest("ada@example.org", "analytical");
    ASSERT_TRUE(pumpRequests(1));
    ASSERT_EQ(SorvinLoginRequests::getUserToken(), ada().token);
    newWorld();
    bool called = false;
    service().validateToken([&](const VL_HTTPRequestUtils::VL_HTTPResponse&) { called = true; });
    ASSERT_TRUE(pump([&] { return called; }));
    EXPECT_EQ(server.requests().back().header("user-token"), ada().token) << "the token goes as a header";
    // Puts the token into a log line deliberately. The log itself has to keep it out, whatever the
    // caller passes in.
    plat::logInfo("a careless line with " + ada().token);
    ASSERT_TRUE(plat::Preferences::save());
    const auto prefs = plat::readTextFile(folder.path() / plat::Preferences::kFileName);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->find(ada().token), std::string::npos);
    // Finding the e-mail proves that the account was written to this file. Without that, the
    // missing token would say nothing.
    EXPECT_NE(prefs->find("ada@example.org"), std::string::npos);
    // Logs out before the lines are read, so that what logout writes is searched too.
    SorvinLoginRequests::logout(false);
    plat::setLogLevel(plat::LogLevel::Info);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find(ada().token), std::string::npos) << line;
    // Covers both the login and the token check, whose token may travel in a header but not in the
    // path or query.
    for (const auto& rec : server.requests()) {
        EXPECT_EQ(rec.path.find(ada().token), std::string::npos) << rec.path;
        EXPECT_EQ(rec.query.find(ada().token), std::string::npos) << rec.query;
    }
}

TEST_F(AccountRequests, AnOldPreferencesTokenMovesToTheCredentialStoreOnFirstRead) {
    plat::Preferences::setString("email", "ada@example.org");
    plat::Preferences::setString("token", "token-from-an-old-version");
    ASSERT_TRUE(plat::Preferences::save());
    plat::Preferences::resetForTests(); // as at the next start
    // This read performs the move, so it must come before the checks of the store and the
    // preferences.
    EXPECT_EQ(SorvinLoginRequests::getUserToken(), "token-from-an-old-version");
    EXPECT_EQ(store->get("token"), "token-from-an-old-version");
    EXPECT_FALSE(plat::Preferences::hasKey("token"));
    // The test does not save again after the read, so the file can have lost the token only
    // because the move itself wrote it.
    const auto prefs = plat::readTextFile(folder.path() / plat::Preferences::kFileName);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->find("token-from-an-old-version"), std::string::npos) << "it left the file";
    EXPECT_TRUE(SorvinLoginRequests::UserHasAnAccount());
}

TEST_F(AccountRequests, TheTokenFileIsPrivateAndReplacedAtomically) {
    // Swaps the fixture's store for the one that writes a file, as permissions and leftovers can
    // be checked only on disk.
    auto file = std::make_shared<plat::FileCredentialStore>();
    plat::setCredentialStore(file);
    server.addAccount(ada());
    service().sendLoginRequest("ada@example.org", "analytical");
    ASSERT_TRUE(pumpRequests(1));
    const fs::path path = folder.path() / plat::FileCredentialStore::kFileName;
    ASSERT_TRUE(fs::exists(path));
    // Masking with perms::all leaves the nine permission bits. They must equal 0600: read and
    // write for the owner, nothing for group or others.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(plat::readTextFile(path)->find(ada().token), std::string::npos);
    SorvinLoginRequests::logout(false);
    // After logout the file still exists and can be read, but its content no longer holds the
    // token.
    EXPECT_EQ(plat::readTextFile(path)->find(ada().token), std::string::npos);
    // A temporary name found here would mean that a write left its scratch copy behind, possibly
    // with the token in it.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_FALSE(plat::isAtomicWriteTempName(entry.path().filename().string())) << entry.path();
}

TEST_F(AccountRequests, HeadersAndPasswordsNeverLeaveTheMainHost) {
    storeAccount(ada());
    // The headers depend on the host of the address: the same path gets the token on the main host
    // and an empty set elsewhere.
    EXPECT_EQ(SorvinLoginRequests::headersFor(server.http().url("/ada/poi.json"))->get("user-token"),
              ada().token);
    EXPECT_TRUE(SorvinLoginRequests::headersFor("https://elsewhere.example/ada/poi.json")->empty());
    const auto headers = SorvinLoginRequests::getConnectionHeaders();
    std::vector<std::string> names;
    for (const auto& [name, value] : *headers)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"email", "user-token"}));

    // A main host set to plain http off loopback is not trusted with a password.
    ASSERT_TRUE(plat::HostSettings::shared().setHost(plat::HostRole::Main, "http://main.example"));
    // Both calls are turned down before anything is sent. The login shows the general error box,
    // while the check only hands an unsuccessful response to its callback, hence one box in total.
    service().sendLoginRequest("ada@example.org", "analytical");
    bool called = false;
    service().validateToken([&](const VL_HTTPRequestUtils::VL_HTTPResponse& r) {
        called = true;
        EXPECT_FALSE(r.IsSuccess());
    });
    // A single step is enough, because no network answer is awaited.
    h().step();
    EXPECT_TRUE(called);
    EXPECT_EQ(server.http().requestCount(), 0u);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{serverErrorText()}));
    EXPECT_EQ(SorvinLoginRequests::getUserToken(), ada().token) << "a refused check changes nothing";
}

} // namespace

namespace {

TEST_F(AccountRequests, ALoginOpensTheRealMapWithItsViewsAndRemoteSettings) {
    server.addAccount(ada());
    service().sendLoginRequest("ada@example.org", "analytical");
    // Waits for the view and not just the scene, since the scene may be active before its canvas
    // is live. The order of the tests matters: each pointer is checked before it is used.
    ASSERT_TRUE(pump([&] {
        plat::Scene* scene = h().world().activeScene();
        return scene && scene->name() == "Map" && Vallora_AppViewManager::Instance() &&
               Vallora_AppViewManager::Instance()->findLiveView("MapsCanvas");
    }));
    EXPECT_NE(h().world().findObjectOfType<VL_RemoteSettingsService>(), nullptr);
    EXPECT_NE(h().world().findObject("MapsCanvas/Overlay/Attribution"), nullptr);
    EXPECT_EQ(h().world().findObject("LoginScreen"), nullptr) << "the login scene is gone";
    EXPECT_TRUE(SorvinLoginRequests::UserHasAnAccount());
}

} // namespace

namespace {

// Even with no provider the button must answer: the user gets a box, and nothing is sent to the
// server.
TEST_F(AccountRequests, WithoutASocialLoginServiceTheUserIsToldItIsNotAvailable) {
    plat::setSocialLogin(nullptr);
    service().sendFacebookLoginRequest();
    h().step();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{plat::UnavailableSocialLogin::kNotAvailable}));
    EXPECT_EQ(server.http().requestCount(), 0u);
}

TEST_F(AccountRequests, TheSocialLoginIsPreparedAtCreationAndOnResume) {
    vtest::FakeSocialLogin social(h().world());
    // Plays a provider that has not started yet, so creating the component must call its init once
    // and hand over the visibility callback.
    social.initialized = false;
    plat::setSocialLogin(std::shared_ptr<plat::SocialLogin>(&social, [](plat::SocialLogin*) {}));
    plat::SceneObject::create("Account")->addComponent<SorvinLoginRequests>();
    EXPECT_EQ(social.initCalls, 1);
    ASSERT_TRUE(social.visibility);
    // False means that the app is covered. The time scale drops to 0 and must return to 1
    // afterwards, or the app would stay frozen.
    social.visibility(false);
    EXPECT_EQ(h().world().time().timeScale, 0.f) << "the app stops while the service's screens cover it";
    social.visibility(true);
    EXPECT_EQ(h().world().time().timeScale, 1.f);
    social.initialized = true; // the service finished its own start
    // Activation waits for the provider to report that it is ready, and a step after that picks it
    // up.
    h().step();
    EXPECT_EQ(social.activations, 1);
    EXPECT_TRUE(social.autoLogAppEvents);
    // On resume an initialised service is only activated again.
    h().world().setPaused(true);
    h().world().setPaused(false);
    EXPECT_EQ(social.initCalls, 1);
    // A lower bound is enough: one activation came from the start, and the resume must add at
    // least one.
    EXPECT_GE(social.activations, 2);
    plat::setSocialLogin(nullptr);
}

} // namespace

namespace {

TEST_F(AccountRequests, HeadersOfTheStoredAccountOpenTheStandInsAuthenticatedRoutes) {
    server.addAccount(ada());
    server.routeAuthenticated("GET", "/ada/poi.json", [](const vtest::HttpRequestRecord&) {
        return HttpReply{200, R"({"data":[]})", "application/json", {}};
    });
    std::vector<long> statuses;
    // The headers are built anew in each call, so the same lambda sends the first request without
    // an account and the second with the stored one. That gives 401, then 200.
    auto get = [&] {
        const std::string url = server.http().url("/ada/poi.json");
        VL_HttpRequestFactory::sendGetRequest(
            url,
            [&](const VL_HTTPRequestUtils::VL_HTTPResponse& r) {
                statuses.push_back(static_cast<long>(r.StatusCode()));
            },
            false, 10, SorvinLoginRequests::headersFor(url));
    };
    get();
    ASSERT_TRUE(pump([&] { return statuses.size() == 1; }));
    storeAccount(ada());
    get();
    ASSERT_TRUE(pump([&] { return statuses.size() == 2; }));
    EXPECT_EQ(statuses, (std::vector<long>{401, 200}));
}

} // namespace
