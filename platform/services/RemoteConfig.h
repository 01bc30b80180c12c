#pragma once
// Remote settings: values the makers' servers may change without a release. A key reads as the
// value of the last activated fetch, else its registered default. Fetching only stores what came;
// activate() makes it current, so a caller decides when new values take effect.
//
// Values are JSON scalars (true/false, integers, floats, text); a member of the document holding an
// object or an array is kept as its JSON text. The typed getters read a value of another type as the
// key's default (and a default of another type as false, 0, 0.0 or ""), never throwing:
//   bool: a JSON boolean; integer: a JSON integer; double: any JSON number; text: a JSON string.
//
// The stand-in of the phone's package fetches one JSON document (a flat object of key: value) from
// the files bucket at "/remote-settings.json". Main thread only: the fetch completes on the main
// thread (the web client's poll) and its callback runs there.
#include "platform/core/Result.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class WebClient;

using RemoteValues = std::map<std::string, nlohmann::json, std::less<>>;

// Reads a remote-settings document: a JSON object of at most kMaxRemoteKeys members whose names are
// 1 to kMaxRemoteKeyBytes bytes long, at most kMaxRemoteDocumentBytes in all. `source` names it in
// the error.
inline constexpr std::size_t kMaxRemoteDocumentBytes = std::size_t(1) << 20;
inline constexpr std::size_t kMaxRemoteKeys = 1000;
inline constexpr std::size_t kMaxRemoteKeyBytes = 256;
Result<RemoteValues> parseRemoteDocument(std::string_view text, std::string_view source = {});

class RemoteConfig : public std::enable_shared_from_this<RemoteConfig> {
public:
    using FetchDone = std::function<void(const Status&)>;

    virtual ~RemoteConfig() = default;

    void setFetchTimeout(std::chrono::milliseconds timeout) { fetchTimeout_ = timeout; }
    std::chrono::milliseconds fetchTimeout() const { return fetchTimeout_; }
    // A fetch sooner than this after the last successful one answers at once with what is held.
    void setMinimumFetchInterval(std::chrono::milliseconds interval) { minimumInterval_ = interval; }
    void setDefaults(RemoteValues defaults) { defaults_ = std::move(defaults); }

    // Starts a fetch; `done` runs once on the main thread, with the failure (a timeout included) or
    // success. Fetched values wait for activate().
    void fetch(FetchDone done);
    // Makes the fetched values current (the previous active ones when nothing new came). Returns
    // whether the active values changed.
    bool activate();

    // The active value, else the default; absent when the key has neither.
    std::optional<nlohmann::json> value(std::string_view key) const;
    const RemoteValues& activeValues() const { return active_; }
    bool getBool(std::string_view key) const;
    std::int64_t getLong(std::string_view key) const;
    double getDouble(std::string_view key) const;
    std::string getString(std::string_view key) const;

protected:
    // The document's text, or why there is none; calls `done` once on the main thread.
    using DocumentDone = std::function<void(Result<std::string>)>;
    virtual void fetchDocument(std::chrono::milliseconds timeout, DocumentDone done) = 0;
    virtual std::string sourceName() const = 0;

private:
    std::chrono::milliseconds fetchTimeout_{60000};
    std::chrono::milliseconds minimumInterval_{0};
    std::optional<double> lastSuccess_; // realtime seconds
    RemoteValues defaults_, fetched_, active_;
    bool hasFetched_ = false;
};

// Fetches the document over HTTP(S) with the fetch timeout.
class HttpRemoteConfig final : public RemoteConfig {
public:
    using UrlSource = std::function<std::string()>;
    // `url` is asked at each fetch (the files bucket's "/remote-settings.json" by default). The client
    // must outlive the fetches (the process-wide one by default).
    explicit HttpRemoteConfig(UrlSource url = {}, WebClient* client = nullptr);

    static constexpr std::string_view kDocumentPath = "/remote-settings.json";
    static std::string defaultUrl();

protected:
    void fetchDocument(std::chrono::milliseconds timeout, DocumentDone done) override;
    std::string sourceName() const override;

private:
    UrlSource url_;
    WebClient* client_;
};

// The process-wide service (an HttpRemoteConfig unless replaced).
RemoteConfig& remoteConfig();
std::shared_ptr<RemoteConfig> remoteConfigShared();
// Replaces it; null restores a fresh HttpRemoteConfig.
void setRemoteConfig(std::shared_ptr<RemoteConfig> config);

} // namespace plat
