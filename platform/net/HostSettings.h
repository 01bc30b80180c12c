#pragma once
// Where the network services live. Every host is a setting by role, holding a scheme and an
// authority ("host" or "host:port"), so a test points a role at http://127.0.0.1:PORT. Keys and
// tokens that go into URLs are settings too; they are empty unless configured and never logged.
//
// Precedence: defaults in code < "settings.json" in the data folder < environment variables.
//   settings.json: { "hosts": { "terrain": "https://terrain.example.org", "main": "127.0.0.1:8080" },
//                    "keys": { "mapTileToken": "..." }, "caFile": "/path/extra-ca.pem" }
//   environment:   VALLORA_HOST_TERRAIN, VALLORA_HOST_FILES_BUCKET, ... (role keys in upper snake
//                  case), VALLORA_KEY_MAP_TILE_TOKEN, ..., VALLORA_CA_FILE.
// A host value without "scheme://" keeps the role's scheme.
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

enum class HostRole {
    // The makers' services.
    Main,            // web site and JSON API (accounts, tracks, live tracking, image proxy, "/cable")
    Terrain,         // terrain server: point elevation, places, directions
    Download,        // map-download server
    FilesBucket,     // public bucket of static JSON files
    ImageryTiles,    // imagery tile host (snow mask, styles, thumbnails)
    MapProxy,        // map proxy host (orthophoto tiles, satellite mosaics)
    SatelliteMosaic, // satellite mosaic tile host
    WorldMapTiles,   // world-map tile server (vector tiles)
    Weather,         // weather host in front of the forecast API
    // Outside services.
    Fitness,            // fitness-tracking service: OAuth pages and REST API
    WatchOAuth,         // watch maker's OAuth pages
    AvalancheBulletins, // public avalanche bulletin service
    FlightCone,         // flight-cone service
    Geocoding,          // public geocoding service
    WeatherSite,        // public weather site
    RaceData,           // race data server (no default)
    WebMap,             // outside web map (place pages opened in the browser)
    AerialRest,         // aerial-imagery service: REST API (metadata, elevation)
    AerialTiles,        // aerial-imagery service: tiles
    CycleMapTiles,      // cycle-map tile host
    MapTileService,     // map-tile service (styles, tiles)
    FrenchWmts,         // French mapping agency's WMTS host
    SpanishWmts,        // Spanish mapping agency's host
    UsBasemap,          // US national map's basemap host
    Count
};

// Keys, tokens and identifiers that later code puts into URLs or requests.
enum class SettingKey {
    AerialImageryKey,  // secret
    MapTileToken,      // secret
    MapTileStyleToken, // secret
    MapTileAccount,
    MapTileStyleId,
    FrenchWmtsKey, // secret; travels as a path segment
    FitnessClientId,
    WatchClientId,
    SupportMailAddress, // where the help centre's mails go
    MessengerPageUrl,   // the makers' page on a messaging service
    Count
};

struct HostAddress {
    std::string scheme;    // "https" or "http"
    std::string authority; // "host" or "host:port"; empty when the role has no host

    bool empty() const { return authority.empty(); }
    // "scheme://authority", or "" when there is no host.
    std::string baseUrl() const;
    // As baseUrl with "wss" for https and "ws" for http.
    std::string webSocketBaseUrl() const;

    // "scheme://authority" or a bare authority (then `defaultScheme`). Refuses other schemes, paths,
    // user info, whitespace, empty hosts and ports outside 1..65535.
    static std::optional<HostAddress> parse(std::string_view text, std::string_view defaultScheme);
    friend bool operator==(const HostAddress&, const HostAddress&) = default;
};

class HostSettings {
public:
    // Environment lookup; replaced in tests.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;
    static Environment processEnvironment();

    // The defaults in code.
    HostSettings();

    // The process-wide settings, loaded on first use from the data folder and the environment.
    // Read from any thread; change only on the main thread before requests go out.
    static HostSettings& shared();

    // Back to the defaults, then the file (if it exists), then the environment. Bad entries are
    // logged and skipped; returns false when the file exists but cannot be read as JSON, or is not
    // a regular file of at most kMaxSettingsFileBytes (a FIFO or a device is refused, not waited on).
    bool load(const std::filesystem::path& settingsFile, const Environment& env = processEnvironment());
    // Applies one layer over the current values.
    bool applyFile(const std::filesystem::path& settingsFile);
    // The same from the file's text; `source` names it in the log. False when it is not a JSON object.
    bool applyText(std::string_view text, std::string_view source);
    void applyEnvironment(const Environment& env);

    const HostAddress& host(HostRole role) const { return hosts_[index(role)]; }
    std::string baseUrl(HostRole role) const { return host(role).baseUrl(); }
    // Returns false (and keeps the old value) when `text` does not parse.
    bool setHost(HostRole role, std::string_view text);
    void setHost(HostRole role, HostAddress address);

    const std::string& value(SettingKey key) const { return values_[index(key)]; }
    void setValue(SettingKey key, std::string value);

    // An extra trusted CA bundle (PEM) for TLS peers; empty for the system store only. The clients
    // check it before each use (a regular file of at most kMaxSettingsFileBytes) and fall back to the
    // system store, with one logged error, when it is not.
    const std::string& caFile() const { return caFile_; }
    void setCaFile(std::string path) { caFile_ = std::move(path); }

    static std::string_view name(HostRole role);  // "main", "filesBucket", ...
    static std::string_view name(SettingKey key); // "mapTileToken", ...
    // The value the app ships with (empty for the identifiers left to each installation).
    static std::string_view defaultValue(SettingKey key);
    static bool isSecret(SettingKey key);
    static std::string environmentName(HostRole role);  // "VALLORA_HOST_FILES_BUCKET"
    static std::string environmentName(SettingKey key); // "VALLORA_KEY_MAP_TILE_TOKEN"
    static HostAddress defaultHost(HostRole role);

    static constexpr std::string_view kFileName = "settings.json";

private:
    static constexpr std::size_t index(HostRole r) { return static_cast<std::size_t>(r); }
    static constexpr std::size_t index(SettingKey k) { return static_cast<std::size_t>(k); }

    std::array<HostAddress, static_cast<std::size_t>(HostRole::Count)> hosts_;
    std::array<std::string, static_cast<std::size_t>(SettingKey::Count)> values_;
    std::string caFile_;
};

} // namespace plat
