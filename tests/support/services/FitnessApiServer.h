#pragma once
// A loopback stand-in of both sides of the fitness link, on one server that tests set as the main
// host and as the fitness host:
//  - main host: the return page "/stravaredirect/..." (bounces to "vallora://<authority>/stravaredirect/..."
//    with the query unchanged), the code exchange "/stravaoauth/exchange_token?code=..." and the
//    renewal "/stravarefreshtokenrefreshtoken=<token>";
//  - fitness host: "/oauth/deauthorize" and the three API calls, which answer 401 unless the
//    "Authorization" header is "Bearer " + the current access token.
// Every request is recorded; faults and delays are set per route on http().
#include "tests/support/net/LoopbackHttpServer.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vtest {

class FitnessApiServer {
public:
    static constexpr const char* kExchangePath = "/stravaoauth/exchange_token";
    static constexpr const char* kRenewalPrefix = "/stravarefreshtokenrefreshtoken=";
    static constexpr const char* kDeauthorizePath = "/oauth/deauthorize";

    FitnessApiServer();
    ~FitnessApiServer();

    LoopbackHttpServer& http() { return server_; }
    std::string baseUrl() const { return server_.baseUrl(); }

    // A token answer for a code: {"token_type":"Bearer","expires_at":..,"refresh_token":..,
    // "access_token":..,"athlete":{"id":..,"username":..,"profile":..}}.
    static std::string tokenAnswer(const std::string& access, const std::string& refresh, long long expiresAt,
                                   const std::string& athleteId = "777");
    void addCode(const std::string& code, std::string answer);
    // The code the stand-in authorisation page "/oauth/authorize" hands out: it redirects to the
    // request's redirect_uri + "?state=..." (when the request had one) + "&code=" + code.
    void setGrantCode(std::string code);
    // The renewal's answer (200 with this body); by default a fresh token answer.
    void setRenewalReply(std::optional<HttpReply> reply);
    // The access token the API accepts.
    void setAccessToken(std::string token);
    // The athlete's activities, as JSON objects (text); pages are cut from this list.
    void setActivities(std::vector<std::string> activities);
    void setStreams(std::string body);

    // Plays the system browser from `url`: follows this server's redirects and returns the
    // "vallora://" link it ends on, or "" when it ends anywhere else.
    std::string browse(std::string url) const;

    std::vector<HttpRequestRecord> requests() const { return server_.requests(); }
    std::vector<HttpRequestRecord> requestsTo(const std::string& pathPrefix) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> codes_;
    std::optional<HttpReply> renewal_;
    std::string accessToken_ = "access-1";
    std::vector<std::string> activities_;
    std::string streams_ = "[]";
    std::string grantCode_ = "code-1";
    LoopbackHttpServer server_; // last: stops before the tables go
};

} // namespace vtest
