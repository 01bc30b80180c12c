/*
 * Imitates an account web service for tests: it answers lookups, logins, sign-ups, token checks
 * and a settings download from accounts held in memory. The constructor registers handlers on an
 * HTTP server, and the setters change what those handlers answer while it runs. Handlers and
 * setters share their state under one mutex. Accounts created by a request join the same list as
 * those added by a test, so their tokens work for authenticated routes too.
 */
#include "tests/support/services/AccountApiServer.h"

#include <utility>

namespace vtest {

using Json = nlohmann::ordered_json;

namespace {
HttpReply json(int status, const Json& body) {
    return HttpReply{status, body.dump(), "application/json", {}};
}
// A missing member and one that is not a string both read as empty, so the handlers treat them as
// blank.
std::string text(const Json& obj, const char* member) {
    auto it = obj.find(member);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}
} // namespace

// The password is left out. The provider appears only when set, and an empty creation time is
// replaced by a fixed date.
Json AccountApiServer::accountJson(const StandInAccount& a) {
    Json j = Json::object();
    j["email"] = a.email;
    j["username"] = a.username;
    j["firstname"] = a.firstname;
    j["lastname"] = a.lastname;
    j["id"] = a.id;
    j["beta"] = a.beta;
    j["extra"] = a.extra;
    j["auth_token"] = a.token;
    if (!a.provider.empty()) j["provider"] = a.provider;
    j["created_at"] = a.createdAt.empty() ? std::string("2024-01-01T00:00:00Z") : a.createdAt;
    return j;
}

// Both modes carry the same error text; only the status differs, so a client can be tested against
// a refusal sent with status 200. The handlers call it with the mutex held.
HttpReply AccountApiServer::refusal() const {
    return json(refusal_ == Refusal::Status401 ? 401 : 200, Json{{"error", kRefusalText}});
}

// Returns the inner "user" object, or nothing after counting the body as invalid. Parsing runs
// without exceptions, so broken JSON arrives as a discarded value. The caller must hold the mutex.
std::optional<Json> AccountApiServer::readBody(const HttpRequestRecord& r) {
    Json body = Json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.is_object() || !body.contains("user") || !body["user"].is_object()) {
        ++invalidBodies_;
        return std::nullopt;
    }
    return body["user"];
}

AccountApiServer::AccountApiServer() {
    server_.route("GET", "/api/userexists.json", [this](const HttpRequestRecord& r) {
        std::lock_guard lock(mutex_);
        // A body set by the test replaces the lookup, which allows answers other than "true" and
        // "false".
        if (userExistsBody_) return HttpReply{200, *userExistsBody_, "text/plain", {}};
        const std::string email = r.param("email");
        for (const auto& a : accounts_)
            if (a.email == email) return HttpReply{200, "true", "text/plain", {}};
        return HttpReply{200, "false", "text/plain", {}};
    });
    server_.route("POST", "/api/sign_in.json", [this](const HttpRequestRecord& r) {
        std::lock_guard lock(mutex_);
        auto user = readBody(r);
        // Checked after readBody, so a malformed body is still counted when the reply is forced.
        if (loginReply_) return *loginReply_;
        if (!user) return json(400, Json{{"error", "bad request"}});
        for (const auto& a : accounts_)
            if (a.email == text(*user, "email") && a.password == text(*user, "password"))
                return json(200, accountJson(a));
        // An unknown email and a wrong password get the same answer.
        return refusal();
    });
    server_.route("POST", "/api/fblogin.json", [this](const HttpRequestRecord& r) {
        std::lock_guard lock(mutex_);
        auto user = readBody(r);
        if (loginReply_) return *loginReply_;
        if (!user) return json(400, Json{{"error", "bad request"}});
        const std::string uid = text(*user, "uid");
        auto it = socialTokens_.find(uid);
        // The uid must have been registered with addSocialToken and the token must equal the
        // stored one.
        if (uid.empty() || it == socialTokens_.end() || it->second != text(*user, "token")) return refusal();
        // A known email signs in to its existing account; only a new one creates an account, so
        // repeated logins keep the same session token.
        for (const auto& a : accounts_)
            if (a.email == text(*user, "email")) return json(200, accountJson(a));
        StandInAccount created;
        created.email = text(*user, "email");
        created.username = text(*user, "name");
        created.id = uid;
        // Sign-ups draw from the same counter, so a number is not used twice across the two kinds
        // of token.
        created.token = "social-session-" + std::to_string(nextToken_++);
        created.provider = "facebook";
        created.createdAt = socialCreatedAt_;
        accounts_.push_back(created);
        return json(200, accountJson(created));
    });
    server_.route("POST", "/users.json", [this](const HttpRequestRecord& r) {
        std::lock_guard lock(mutex_);
        auto user = readBody(r);
        if (!user) return json(400, Json{{"error", "bad request"}});
        // Collects the problems of all fields before answering, so one 422 reply can report
        // several of them.
        Json errors = Json::object();
        const std::string email = text(*user, "email");
        for (const auto& a : accounts_)
            if (a.email == email) errors["email"] = Json::array({"has already been taken"});
        // Five characters fail and six pass. A missing password reads as empty and fails too.
        if (text(*user, "password").size() < 6)
            errors["password"] = Json::array({"is too short (minimum is 6 characters)", "is too weak"});
        if (text(*user, "username").empty()) errors["username"] = Json::array({"can't be blank"});
        if (!errors.empty()) return json(422, Json{{"errors", errors}});
        StandInAccount created;
        created.email = email;
        created.password = text(*user, "password");
        created.username = text(*user, "username");
        // Numbers follow the list size: with two accounts present, the new one gets 102.
        created.id = static_cast<int>(accounts_.size()) + 100;
        created.token = "session-" + std::to_string(nextToken_++);
        accounts_.push_back(created);
        return json(201, accountJson(created));
    });
    // The wrapper has already checked the headers; this handler looks the account up again to
    // return its data.
    routeAuthenticated("GET", "/api/validatetoken.json", [this](const HttpRequestRecord& r) {
        std::lock_guard lock(mutex_);
        for (const auto& a : accounts_)
            if (a.email == r.header("email") && a.token == r.header("user-token"))
                return json(200, accountJson(a));
        return json(401, Json{});
    });
    server_.route("GET", kRemoteSettingsPath, [this](const HttpRequestRecord&) {
        std::lock_guard lock(mutex_);
        return HttpReply{200, remoteSettings_, "application/json", {}};
    });
}

// Takes the mutex itself, so it must not be called with it held. Empty headers are refused first,
// so an account without a token can't be matched by leaving the header blank.
bool AccountApiServer::authorized(const HttpRequestRecord& r) const {
    std::lock_guard lock(mutex_);
    const std::string email = r.header("email"), token = r.header("user-token");
    if (email.empty() || token.empty()) return false;
    for (const auto& a : accounts_)
        if (a.email == email && a.token == token) return true;
    return false;
}

// Puts the header check in front of a handler. The mutex is free again when the handler runs, so
// the handler can lock it, as the token check does.
void AccountApiServer::routeAuthenticated(std::string method, std::string path, HttpHandler handler) {
    server_.route(
        std::move(method), std::move(path), [this, handler = std::move(handler)](const HttpRequestRecord& r) {
            if (!authorized(r))
                return json(401, Json{{"error", "You need to sign in or sign up before continuing."}});
            return handler(r);
        });
}

// The handlers use this object's members, so the server is stopped before any of them is
// destroyed.
AccountApiServer::~AccountApiServer() {
    server_.stop();
}

// Duplicate emails are not rejected; lookups by email alone find the account added first.
void AccountApiServer::addAccount(StandInAccount account) {
    std::lock_guard lock(mutex_);
    accounts_.push_back(std::move(account));
}

// Returns a copy, and also finds accounts created through requests, so a test can read the token
// they were given.
std::optional<StandInAccount> AccountApiServer::account(const std::string& email) const {
    std::lock_guard lock(mutex_);
    for (const auto& a : accounts_)
        if (a.email == email) return a;
    return std::nullopt;
}

void AccountApiServer::addSocialToken(const std::string& uid, const std::string& token) {
    std::lock_guard lock(mutex_);
    socialTokens_[uid] = token;
}

// Affects social accounts created from now on; existing ones keep their time.
void AccountApiServer::setSocialCreatedAt(std::string iso) {
    std::lock_guard lock(mutex_);
    socialCreatedAt_ = std::move(iso);
}

void AccountApiServer::setRefusal(Refusal r) {
    std::lock_guard lock(mutex_);
    refusal_ = r;
}

void AccountApiServer::setUserExistsBody(std::optional<std::string> body) {
    std::lock_guard lock(mutex_);
    userExistsBody_ = std::move(body);
}

// Overrides both the password and the social login; nullopt restores the normal answers.
void AccountApiServer::setLoginReply(std::optional<HttpReply> reply) {
    std::lock_guard lock(mutex_);
    loginReply_ = std::move(reply);
}

// The text is served as it is, without being parsed, so a test can also supply malformed settings.
void AccountApiServer::setRemoteSettings(std::string document) {
    std::lock_guard lock(mutex_);
    remoteSettings_ = std::move(document);
}

std::size_t AccountApiServer::invalidBodies() const {
    std::lock_guard lock(mutex_);
    return invalidBodies_;
}

} // namespace vtest
