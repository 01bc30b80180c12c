/*
 * Fetches a JSON document, checks it and holds its values in two stages: fetch() fills fetched_,
 * activate() copies that to active_, and the getters look in active_ and then in defaults_. The
 * base class does the timing, parsing and storing, and leaves getting the text to fetchDocument(),
 * which HttpRemoteConfig answers with a web request. The process-wide instance sits behind
 * configSlot(). A config must be owned by a shared_ptr for its fetched values to be stored,
 * because fetch() reaches it through a weak one.
 */
#include "platform/services/RemoteConfig.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"

#include <fmt/format.h>

namespace plat {

Result<RemoteValues> parseRemoteDocument(std::string_view text, std::string_view source) {
    if (text.size() > kMaxRemoteDocumentBytes)
        return fail(fmt::format("Remote settings {} larger than {} bytes", source, kMaxRemoteDocumentBytes),
                    source);
    // With exceptions turned off, bad JSON gives a discarded value instead of a throw, and the
    // next check turns that into a failure.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail(fmt::format("Remote settings {} are not JSON", source), source);
    if (!doc.is_object())
        return fail(fmt::format("Remote settings {} are not a JSON object", source), source);
    if (doc.size() > kMaxRemoteKeys)
        return fail(fmt::format("Remote settings {} hold more than {} keys", source, kMaxRemoteKeys), source);
    RemoteValues out;
    Result<RemoteValues> result = RemoteValues{};
    for (auto& [key, v] : doc.items()) {
        if (key.empty() || key.size() > kMaxRemoteKeyBytes) {
            result.addWarning(fmt::format("Remote setting name of {} bytes skipped", key.size()));
            continue;
        }
        // A null member is left out, so its key still reads as the default instead of hiding it.
        if (v.is_null()) continue;
        // An array such as [1,2] becomes the text "[1,2]", which getString() can read.
        if (v.is_structured())
            out.insert_or_assign(key, nlohmann::json(v.dump()));
        else
            out.insert_or_assign(key, std::move(v));
    }
    *result = std::move(out);
    return result;
}

void RemoteConfig::fetch(FetchDone done) {
    const double now = clock().realtimeSeconds();
    // With an interval of 60000 ms, a fetch 59 s after the last success reports success without a
    // request; an interval of 0 turns this check off. A failed fetch leaves lastSuccess_ alone, so
    // it does not hold back a retry.
    if (lastSuccess_ && minimumInterval_.count() > 0 &&
        now - *lastSuccess_ < static_cast<double>(minimumInterval_.count()) / 1000.0) {
        if (done) done(Status{});
        return;
    }
    // The document may arrive after this object is gone. The callback then stores nothing but
    // still calls `done`, which is why the source name is copied as well.
    std::weak_ptr<RemoteConfig> weak = weak_from_this();
    const std::string source = sourceName();
    fetchDocument(fetchTimeout_, [weak, source, done = std::move(done)](Result<std::string> text) {
        std::shared_ptr<RemoteConfig> self = weak.lock();
        Status status;
        if (!text) {
            status = text.failure();
        } else if (auto values = parseRemoteDocument(*text, source); !values) {
            status = values.failure();
        } else if (self) {
            for (const std::string& w : values.warnings())
                logWarning(w);
            self->fetched_ = std::move(*values);
            self->hasFetched_ = true;
            self->lastSuccess_ = clock().realtimeSeconds();
        }
        if (done) done(status);
    });
}

bool RemoteConfig::activate() {
    if (!hasFetched_) return false;
    // Clearing the flag makes a second call without a new fetch return false. The fetched map
    // replaces the active one whole, so a key missing from the new document falls back to its
    // default.
    hasFetched_ = false;
    const bool changed = fetched_ != active_;
    active_ = fetched_;
    return changed;
}

std::optional<nlohmann::json> RemoteConfig::value(std::string_view key) const {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return std::nullopt;
}

namespace {

// A value that does not pass `fits` is treated as absent. With the text "12" active and the
// integer 7 as default, getLong() gives 7 while getString() gives "12".
template <typename Pred, typename Read, typename T>
T typedRead(const RemoteValues& active, const RemoteValues& defaults, std::string_view key, Pred fits,
            Read read, T none) {
    if (auto it = active.find(key); it != active.end() && fits(it->second)) return read(it->second);
    if (auto it = defaults.find(key); it != defaults.end() && fits(it->second)) return read(it->second);
    return none;
}

} // namespace

bool RemoteConfig::getBool(std::string_view key) const {
    return typedRead(
        active_, defaults_, key, [](const nlohmann::json& j) { return j.is_boolean(); },
        [](const nlohmann::json& j) { return j.get<bool>(); }, false);
}

std::int64_t RemoteConfig::getLong(std::string_view key) const {
    return typedRead(
        active_, defaults_, key,
        [](const nlohmann::json& j) {
            // An unsigned number above INT64_MAX would change its value when read as int64, so
            // 9223372036854775808 counts as a misfit and the default is used.
            return j.is_number_integer() &&
                   (j.is_number_unsigned() ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)
                                           : true);
        },
        [](const nlohmann::json& j) { return j.get<std::int64_t>(); }, std::int64_t{0});
}

double RemoteConfig::getDouble(std::string_view key) const {
    return typedRead(
        active_, defaults_, key, [](const nlohmann::json& j) { return j.is_number(); },
        [](const nlohmann::json& j) { return j.get<double>(); }, 0.0);
}

std::string RemoteConfig::getString(std::string_view key) const {
    return typedRead(
        active_, defaults_, key, [](const nlohmann::json& j) { return j.is_string(); },
        [](const nlohmann::json& j) { return j.get<std::string>(); }, std::string{});
}

HttpRemoteConfig::HttpRemoteConfig(UrlSource url, WebClient* client)
    : url_(url ? std::move(url) : UrlSource(&HttpRemoteConfig::defaultUrl)), client_(client) {}

std::string HttpRemoteConfig::defaultUrl() {
    const std::string base = HostSettings::shared().baseUrl(HostRole::FilesBucket);
    return base.empty() ? std::string() : base + std::string(kDocumentPath);
}

std::string HttpRemoteConfig::sourceName() const {
    return url_();
}

void HttpRemoteConfig::fetchDocument(std::chrono::milliseconds timeout, DocumentDone done) {
    const std::string url = url_();
    // Here `done` runs before fetch() returns, so callers must be ready for a callback during the
    // call itself.
    if (url.empty()) {
        done(fail("Remote settings have no host"));
        return;
    }
    auto request = WebRequest::get(url);
    request->setHeader("Accept", "application/json");
    request->setTimeout(static_cast<double>(timeout.count()) / 1000.0);
    // The cap lies one byte above the document limit, so that a body of 1048577 bytes can still
    // reach parseRemoteDocument(), whose size check refuses it by name.
    request->setMaxResponseBytes(kMaxRemoteDocumentBytes + 1);
    request->onComplete([url, done = std::move(done)](WebRequest& r) {
        if (r.isSuccess()) {
            done(r.takeBody());
            return;
        }
        std::string why = r.timedOut() ? std::string("timed out") : r.error();
        // A failure that brings no error text is described by its HTTP status, so the message does
        // not end in nothing.
        if (why.empty()) why = fmt::format("status {}", r.statusCode());
        done(fail(fmt::format("Remote settings {}: {}", url, why), url));
    });
    (client_ ? *client_ : WebClient::shared()).send(std::move(request));
}

namespace {
std::shared_ptr<RemoteConfig>& configSlot() {
    static std::shared_ptr<RemoteConfig> s = std::make_shared<HttpRemoteConfig>();
    return s;
}
} // namespace

RemoteConfig& remoteConfig() {
    return *configSlot();
}

// Holding this copy keeps the service alive even if setRemoteConfig() replaces it meanwhile, which
// the plain reference from remoteConfig() does not.
std::shared_ptr<RemoteConfig> remoteConfigShared() {
    return configSlot();
}

void setRemoteConfig(std::shared_ptr<RemoteConfig> config) {
    configSlot() = config ? std::move(config) : std::make_shared<HttpRemoteConfig>();
}

} // namespace plat
