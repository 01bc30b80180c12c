#include "tests/support/services/FitnessApiServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <charconv>

namespace vtest {
namespace {

HttpReply json(int status, std::string body) {
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "application/json";
    return r;
}

// Returns the fallback when the parameter is empty, does not start with a number or overflows int.
// Parsing stops at the first character that is not a digit, so "12x" gives 12.
int intParam(const HttpRequestRecord& r, const char* name, int fallback) {
    const std::string v = r.param(name);
    int out = fallback;
    if (v.empty() || std::from_chars(v.data(), v.data() + v.size(), out).ec != std::errc{}) return fallback;
    return out;
}

} // namespace

// The athlete id is written as a JSON number, so "777" becomes 777; std::stoll throws when the
// text does not begin with a number, as with an empty string.
std::string FitnessApiServer::tokenAnswer(const std::string& access, const std::string& refresh,
                                          long long expiresAt, const std::string& athleteId) {
    nlohmann::ordered_json j;
    j["token_type"] = "Bearer";
    j["expires_at"] = expiresAt;
    j["refresh_token"] = refresh;
    j["access_token"] = access;
    j["athlete"] = {
        {"id", std::stoll(athleteId)}, {"username", "ada_runs"}, {"profile", "https://p.example/a.jpg"}};
    return j.dump();
}

FitnessApiServer::FitnessApiServer() {
    server_.route("GET", "/stravaredirect/*", [this](const HttpRequestRecord& r) {
        HttpReply reply;
        reply.status = 302;
        std::string target = "vallora://127.0.0.1:" + std::to_string(server_.port()) + r.path;
        if (!r.query.empty()) target += "?" + r.query;
        reply.headers.emplace_back("Location", target);
        return reply;
    });
    server_.route("GET", "/oauth/authorize", [this](const HttpRequestRecord& r) {
        HttpReply reply;
        reply.status = 302;
        std::lock_guard lock(mutex_);
        // The "?" is always added, so redirect_uri must not carry a query of its own. With state
        // "s1" and grant code "code-1" the query is
        // "state=s1&code=code-1&scope=read,activity:read_all".
        std::string target = r.param("redirect_uri") + "?";
        if (const std::string state = r.param("state"); !state.empty()) target += "state=" + state + "&";
        reply.headers.emplace_back("Location",
                                   target + "code=" + grantCode_ + "&scope=read,activity:read_all");
        return reply;
    });
    server_.route("GET", std::string(kExchangePath) + "*", [this](const HttpRequestRecord& r) {
        std::lock_guard lock(mutex_);
        // A code is not used up by the exchange; asking again with the same one gives the same
        // answer.
        auto it = codes_.find(r.param("code"));
        if (it == codes_.end()) return json(400, R"({"message":"Bad Request"})");
        return json(200, it->second);
    });
    server_.route("GET", std::string(kRenewalPrefix) + "*", [this](const HttpRequestRecord&) {
        std::lock_guard lock(mutex_);
        // A reply that was set goes out whole, with its own status and headers, so it can also
        // play a refused renewal. The refresh token in the path is not compared with anything.
        if (renewal_) return *renewal_;
        return json(200, tokenAnswer("access-renewed", "refresh-renewed", 4102444800LL));
    });
    server_.route("POST", kDeauthorizePath, [](const HttpRequestRecord&) { return json(200, "{}"); });

    // Takes and releases mutex_ itself. The mutex is not recursive, so the routes must call this
    // before they take their own lock.
    auto authorized = [this](const HttpRequestRecord& r) {
        std::lock_guard lock(mutex_);
        return r.header("Authorization") == "Bearer " + accessToken_;
    };
    server_.route("GET", "/api/v3/athletes/*", [this, authorized](const HttpRequestRecord& r) {
        if (!authorized(r)) return json(401, R"({"message":"Authorization Error"})");
        const int page = intParam(r, "page", 1);
        const int perPage = intParam(r, "per_page", 30);
        std::lock_guard lock(mutex_);
        std::string body = "[";
        // Pages count from 1: page 2 with per_page 30 starts at index 30. Page 0 is read as page
        // 1, and a page past the end gives "[]".
        const std::size_t first = static_cast<std::size_t>(std::max(page - 1, 0) * perPage);
        for (std::size_t i = first; i < activities_.size() && i < first + static_cast<std::size_t>(perPage);
             ++i)
            body += (i > first ? "," : "") + activities_[i];
        return json(200, body + "]");
    });
    server_.route("GET", "/api/v3/activities/*", [this, authorized](const HttpRequestRecord& r) {
        if (!authorized(r)) return json(401, R"({"message":"Authorization Error"})");
        std::lock_guard lock(mutex_);
        // Tested before the id is cut out, because a streams path has the same prefix and would
        // yield an id such as "5/streams". The same streams answer any activity id.
        if (r.path.ends_with("/streams")) return json(200, streams_);
        const std::string id = r.path.substr(std::string("/api/v3/activities/").size());
        for (const std::string& a : activities_)
            if (a.find("\"id\":" + id) != std::string::npos) return json(200, a);
        return json(404, R"({"message":"Record Not Found"})");
    });
}

FitnessApiServer::~FitnessApiServer() = default;

void FitnessApiServer::addCode(const std::string& code, std::string answer) {
    std::lock_guard lock(mutex_);
    codes_[code] = std::move(answer);
}
void FitnessApiServer::setGrantCode(std::string code) {
    std::lock_guard lock(mutex_);
    grantCode_ = std::move(code);
}
void FitnessApiServer::setRenewalReply(std::optional<HttpReply> reply) {
    std::lock_guard lock(mutex_);
    renewal_ = std::move(reply);
}
void FitnessApiServer::setAccessToken(std::string token) {
    std::lock_guard lock(mutex_);
    accessToken_ = std::move(token);
}
void FitnessApiServer::setActivities(std::vector<std::string> activities) {
    std::lock_guard lock(mutex_);
    activities_ = std::move(activities);
}
void FitnessApiServer::setStreams(std::string body) {
    std::lock_guard lock(mutex_);
    streams_ = std::move(body);
}

std::string FitnessApiServer::browse(std::string url) const {
    const std::string base = server_.baseUrl();
    // The link is recognised at the top of a pass, after the request that produced it. From the
    // authorisation page, two requests lead to the link and the third pass returns it; a chain
    // still unfinished after five requests gives "".
    for (int hop = 0; hop < 5; ++hop) {
        if (url.starts_with("vallora://")) return url;
        if (!url.starts_with(base)) return {};
        httplib::Client http(base);
        auto res = http.Get(url.substr(base.size()));
        // Any answer that is not a redirect ends the walk. A redirect without a Location leaves
        // url empty, which the base check of the next pass turns into "".
        if (!res || res->status / 100 != 3) return {};
        url = res->get_header_value("Location");
    }
    return {};
}

std::vector<HttpRequestRecord> FitnessApiServer::requestsTo(const std::string& pathPrefix) const {
    std::vector<HttpRequestRecord> out;
    for (auto& r : server_.requests())
        if (r.path.starts_with(pathPrefix)) out.push_back(r);
    return out;
}

} // namespace vtest
