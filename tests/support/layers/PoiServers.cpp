#include "tests/support/layers/PoiServers.h"

#include "tests/support/services/AccountApiServer.h"

namespace vtest {

using Json = nlohmann::ordered_json;

PoiStandIn::PoiStandIn(LoopbackHttpServer& http) {
    http.route("POST", kPath, [this](const HttpRequestRecord&) {
        std::lock_guard lock(mutex_);
        return reply_;
    });
}

void PoiStandIn::setAnswer(HttpReply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

Json PoiStandIn::feature(const std::string& category, double lng, double lat, double alt, Json tags) {
    return Json{{"type", "Feature"},
                {"properties",
                 {{"category_ids", {{category, {{"category_name", "c"}}}}}, {"osm_tags", std::move(tags)}}},
                {"geometry", {{"type", "Point"}, {"coordinates", {lng, lat, alt}}}}};
}

std::string PoiStandIn::collection(const Json& features) {
    return Json{{"type", "FeatureCollection"}, {"features", features}}.dump();
}

UserPoiStandIn::UserPoiStandIn(AccountApiServer& server, std::string user) : user_(std::move(user)) {
    server.http().route("GET", path(), [this](const HttpRequestRecord&) {
        std::lock_guard lock(mutex_);
        return HttpReply{200, document_, "application/json", {}};
    });
    server.routeAuthenticated("PUT", path(), [this](const HttpRequestRecord& r) {
        // With exceptions off, malformed text gives a discarded value, which is answered with 422
        // and leaves the stored document as it was.
        Json doc = Json::parse(r.body, nullptr, false);
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("data"))
            return HttpReply{422, R"({"error":"bad document"})", "application/json", {}};
        std::lock_guard lock(mutex_);
        // Only "data" is taken from the upload; a date sent by the client is ignored in favour of
        // putDate_.
        Json stored{{"id", 7}, {"user_id", 42}, {"data", doc["data"]}, {"updated_at", putDate_}};
        document_ = stored.dump();
        return HttpReply{200, document_, "application/json", {}};
    });
}

void UserPoiStandIn::setDocument(const Json& data, const std::string& updatedAt) {
    std::lock_guard lock(mutex_);
    document_ = Json{{"id", 7}, {"user_id", 42}, {"data", data}, {"updated_at", updatedAt}}.dump();
}

// The text is not parsed, so a test can also serve malformed JSON.
void UserPoiStandIn::setRawDocument(std::string text) {
    std::lock_guard lock(mutex_);
    document_ = std::move(text);
}

void UserPoiStandIn::setPutDate(std::string iso) {
    std::lock_guard lock(mutex_);
    putDate_ = std::move(iso);
}

std::string UserPoiStandIn::document() const {
    std::lock_guard lock(mutex_);
    return document_;
}

} // namespace vtest
