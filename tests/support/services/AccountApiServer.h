#pragma once
// A loopback stand-in of the makers' account API: the existence check, login, social login, sign-up
// and token check, over a table of accounts and a table of the social login's tokens, plus the
// remote-settings document. Every request is recorded (bodies included); faults and delays are set
// per route on http().
//
// Refusals come in both forms the app must read: a 2xx answer with an "error" member, or a 401.
// Sign-up refusals are 422 with {"errors": {field: [messages]}} in field order. The token check
// answers 401 unless "email" and "user-token" name an account. The social login is accepted only
// when its token belongs to its uid in the social table.
#include "tests/support/net/LoopbackHttpServer.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vtest {

struct StandInAccount {
    std::string email, password, username, firstname, lastname;
    nlohmann::ordered_json id = 1;
    std::string beta, extra;
    std::string token;
    std::string provider;  // "facebook" for social accounts
    std::string createdAt; // ISO text
};

class AccountApiServer {
public:
    enum class Refusal { ErrorIn200, Status401 };
    static constexpr const char* kRefusalText = "Invalid email or password.";
    static constexpr const char* kRemoteSettingsPath = "/remote-settings.json";

    AccountApiServer();
    ~AccountApiServer();

    LoopbackHttpServer& http() { return server_; }
    std::string baseUrl() const { return server_.baseUrl(); }

    void addAccount(StandInAccount account);
    std::optional<StandInAccount> account(const std::string& email) const;
    // The social login's own table: which token belongs to which uid.
    void addSocialToken(const std::string& uid, const std::string& token);
    // The "created_at" given to accounts the social login creates.
    void setSocialCreatedAt(std::string iso);
    void setRefusal(Refusal r);
    // Replaces the existence check's answer body ("true" or "false" by default).
    void setUserExistsBody(std::optional<std::string> body);
    // Replaces every login answer (social login too) with this one.
    void setLoginReply(std::optional<HttpReply> reply);
    void setRemoteSettings(std::string document);

    // Whether the request's "email" and "user-token" headers name an account of the table.
    bool authorized(const HttpRequestRecord& r) const;
    // A route of another endpoint that answers 401 unless the request is authorized.
    void routeAuthenticated(std::string method, std::string path, HttpHandler handler);

    std::vector<HttpRequestRecord> requests() const { return server_.requests(); }
    // Bodies of POSTs that were not valid JSON.
    std::size_t invalidBodies() const;

    static nlohmann::ordered_json accountJson(const StandInAccount& a);

private:
    HttpReply refusal() const;
    std::optional<nlohmann::ordered_json> readBody(const HttpRequestRecord& r);

    mutable std::mutex mutex_;
    std::vector<StandInAccount> accounts_;
    std::map<std::string, std::string> socialTokens_;
    std::string socialCreatedAt_ = "2030-01-01T00:00:00Z";
    Refusal refusal_ = Refusal::ErrorIn200;
    std::optional<std::string> userExistsBody_;
    std::optional<HttpReply> loginReply_;
    std::string remoteSettings_ = "{}";
    std::size_t invalidBodies_ = 0;
    int nextToken_ = 1;
    LoopbackHttpServer server_; // last: stops before the tables go
};

} // namespace vtest
