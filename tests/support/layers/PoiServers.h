#pragma once
// Loopback stand-ins of the POI service ("POST /ops.json", a GeoJSON answer set by the test) and of
// the user-point documents ("/<user>/poi.json": GET without headers, PUT only with the account's
// headers). The server keeps one document per user and stamps every upload with the date the test
// set; answers carry "updated_at", "id" and "user_id" as the makers' server does.
#include "tests/support/net/LoopbackHttpServer.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>

namespace vtest {

class AccountApiServer;

class PoiStandIn {
public:
    static constexpr const char* kPath = "/ops.json";
    explicit PoiStandIn(LoopbackHttpServer& http);
    void setAnswer(HttpReply reply);
    // One feature of an answer: category, [lng, lat, alt] and the place's tags.
    static nlohmann::ordered_json feature(const std::string& category, double lng, double lat, double alt,
                                          nlohmann::ordered_json tags);
    static std::string collection(const nlohmann::ordered_json& features);

private:
    mutable std::mutex mutex_;
    HttpReply reply_{200, R"({"type":"FeatureCollection","features":[]})", "application/json", {}};
};

class UserPoiStandIn {
public:
    UserPoiStandIn(AccountApiServer& server, std::string user);
    std::string path() const { return "/" + user_ + "/poi.json"; }
    // The server's copy: the "data" array and its date (no document at all until set: "{}").
    void setDocument(const nlohmann::ordered_json& data, const std::string& updatedAt);
    // Replaces the whole GET answer (e.g. one without "updated_at").
    void setRawDocument(std::string text);
    // The date an upload is stamped with.
    void setPutDate(std::string iso);
    std::string document() const;

private:
    mutable std::mutex mutex_;
    std::string user_;
    std::string document_ = "{}";
    std::string putDate_ = "2030-01-01T00:00:00.000Z";
};

} // namespace vtest
