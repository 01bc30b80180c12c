/*
 * Resolves which host and which key value the app uses for each service. Two constant tables,
 * indexed by enum, supply names and defaults; load lays the settings file over them and then the
 * environment, so the later source wins. File and environment entries pass through the same
 * setters, which validate host text and register secret values for redaction. A bad entry is
 * logged and skipped, leaving the earlier value in force.
 */
#include "platform/net/HostSettings.h"

#include "platform/core/Log.h"
#include "platform/net/Redact.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <mutex>

namespace plat {
namespace {

// One row per role. The name serves both as the key under "hosts" in the settings file and as the
// base of the environment variable name, so renaming it breaks existing setups. An empty authority
// means the role has no host by default.
struct RoleInfo {
    HostRole role;
    std::string_view name;
    std::string_view scheme;
    std::string_view authority;
};

// The schemes are the ones the services are called with. The hosts are placeholders under the
// reserved "example" domain: a build that talks to real services sets them in settings.json.
// The aerial-imagery REST API carries its key in the query, so it goes over https.
constexpr std::array<RoleInfo, static_cast<std::size_t>(HostRole::Count)> kRoles = {{
    {HostRole::Main, "main", "https", "www.vallora.example"},
    {HostRole::Terrain, "terrain", "https", "terrain.vallora.example"},
    {HostRole::Download, "download", "https", "download.vallora.example"},
    {HostRole::FilesBucket, "filesBucket", "https", "files.vallora.example"},
    {HostRole::ImageryTiles, "imageryTiles", "https", "tiles.vallora.example"},
    {HostRole::MapProxy, "mapProxy", "https", "mapproxy.vallora.example"},
    {HostRole::SatelliteMosaic, "satelliteMosaic", "https", "mosaic.vallora.example"},
    {HostRole::WorldMapTiles, "worldMapTiles", "https", "worldmap.vallora.example"},
    {HostRole::Weather, "weather", "https", "weather.vallora.example"},
    {HostRole::Fitness, "fitness", "https", "fitness.example"},
    {HostRole::WatchOAuth, "watchOauth", "https", "watch-oauth.example"},
    {HostRole::AvalancheBulletins, "avalancheBulletins", "https", "avalanche-bulletins.example"},
    {HostRole::FlightCone, "flightCone", "https", "flight-cone.example"},
    {HostRole::Geocoding, "geocoding", "https", "geocoding.example"},
    {HostRole::WeatherSite, "weatherSite", "https", "weather-site.example"},
    {HostRole::RaceData, "raceData", "https", ""},
    {HostRole::WebMap, "webMap", "https", "web-map.example"},
    {HostRole::AerialRest, "aerialRest", "https", "aerial-rest.example"},
    {HostRole::AerialTiles, "aerialTiles", "http", "aerial-tiles.example"},
    {HostRole::CycleMapTiles, "cycleMapTiles", "http", "cycle-map.example"},
    {HostRole::MapTileService, "mapTileService", "https", "map-tiles.example"},
    {HostRole::FrenchWmts, "frenchWmts", "https", "wmts-fr.example"},
    {HostRole::SpanishWmts, "spanishWmts", "http", "wmts-es.example"},
    {HostRole::UsBasemap, "usBasemap", "https", "basemap-us.example"},
}};

// The secret flag decides whether setValue registers the value for redaction, so a new credential
// row needs it set to true. The name is the key under "keys" in the settings file.
struct KeyInfo {
    SettingKey key;
    std::string_view name;
    bool secret;
    std::string_view defaultValue; // the value the app shipped with; override in settings
};

constexpr std::array<KeyInfo, static_cast<std::size_t>(SettingKey::Count)> kKeys = {{
    {SettingKey::AerialImageryKey, "aerialImageryKey", true,
     "Pq4Lm-Z8tVc2Rw7nKs1Xd9Hj-3Bf6Yg0Nu5Te8Wa2Ck4Ml7Qo1Sv9Ri6Gx3Ep0Jz"},
    {SettingKey::MapTileToken, "mapTileToken", true,
     "wb.Mf3kZs8qTn1vXc6hPd9rLy2gWj5bKu7eNo4tRa0iSm3xVp8lQd6zGh1cYw5uBf2oEj9kAq7s.Rt5nMc8vXk2pLd7qWz4hYs"},
    {SettingKey::MapTileStyleToken, "mapTileStyleToken", true,
     "zq.Qx7vTr2mLp9sKd4hWn6cFb8jYg3tRz5uNa1eXo0iVk7wMq2yHs9lPd4fGc6bJt8rUe3nZa5x.Hn4kWp8sQz2mTd6vLc0yBa"},
    {SettingKey::MapTileAccount, "mapTileAccount", false, ""},
    {SettingKey::MapTileStyleId, "mapTileStyleId", false, ""},
    {SettingKey::FrenchWmtsKey, "frenchWmtsKey", true, "vendemar"},
    {SettingKey::FitnessClientId, "fitnessClientId", false, ""},
    {SettingKey::WatchClientId, "watchClientId", false, ""},
    {SettingKey::SupportMailAddress, "supportMailAddress", false, "support@vallora.example"},
    {SettingKey::MessengerPageUrl, "messengerPageUrl", false, "https://messenger.example/vallora"},
}};

// The tables are indexed by the enums; a slip in their order breaks the build.
constexpr bool tablesInOrder() {
    // This also catches a forgotten row: the array length is fixed by Count, so a missing entry is
    // zero-filled at the end and its enum value 0 does not match its index.
    for (std::size_t i = 0; i < kRoles.size(); ++i)
        if (static_cast<std::size_t>(kRoles[i].role) != i) return false;
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (static_cast<std::size_t>(kKeys[i].key) != i) return false;
    return true;
}
static_assert(tablesInOrder());

// Puts an underscore before each capital except a leading one and upper-cases ASCII letters:
// "filesBucket" becomes "FILES_BUCKET". Digits and other characters pass unchanged.
std::string upperSnake(std::string_view camel) {
    std::string out;
    for (char c : camel) {
        if (c >= 'A' && c <= 'Z') {
            if (!out.empty()) out += '_';
            out += c;
        } else {
            out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
    return out;
}

bool validAuthority(std::string_view a) {
    if (a.empty()) return false;
    for (char c : a) {
        if (c <= ' ' || c == 0x7f) return false;
        switch (c) {
        case '/':
        case '?':
        case '#':
        case '@':
        case '\\':
        case '"':
        case '<':
        case '>':
            return false;
        default:
            break;
        }
    }
    // An optional ":port" of digits at the end (brackets allowed for IPv6 literals).
    std::size_t close = a.rfind(']');
    std::size_t colon = a.rfind(':');
    // A colon counts as a port separator only after the closing bracket: "[::1]" has no port,
    // while "[::1]:8080" has port 8080.
    if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
        std::string_view port = a.substr(colon + 1);
        // Five digits at most keep the sum below within 99999, so it cannot overflow before the
        // range check.
        if (port.empty() || port.size() > 5) return false;
        unsigned value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value < 1 || value > 65535) return false;
        if (colon == 0) return false;
    }
    return true;
}

// A host value as it may be logged: everything before its last "@" (after the scheme) is user
// info, hidden whole whatever it holds; the log itself hides it only up to a space.
std::string withoutUserInfo(std::string_view text) {
    const std::size_t at = text.rfind('@');
    if (at == std::string_view::npos) return std::string(text);
    const std::size_t sep = text.find("://");
    const std::size_t start = (sep != std::string_view::npos && sep < at) ? sep + 3 : 0;
    return std::string(text.substr(0, start)) + "***" + std::string(text.substr(at));
}

} // namespace

// Has no trailing slash, so callers add a path that starts with one. An empty address gives an
// empty string.
std::string HostAddress::baseUrl() const {
    return empty() ? std::string() : scheme + "://" + authority;
}

std::string HostAddress::webSocketBaseUrl() const {
    if (empty()) return {};
    // Only plain http maps to the unencrypted ws; any other scheme gives wss.
    return (scheme == "http" ? "ws://" : "wss://") + authority;
}

std::optional<HostAddress> HostAddress::parse(std::string_view text, std::string_view defaultScheme) {
    HostAddress a;
    std::size_t sep = text.find("://");
    if (sep != std::string_view::npos) {
        a.scheme = std::string(text.substr(0, sep));
        for (char& c : a.scheme)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        text.remove_prefix(sep + 3);
    } else {
        a.scheme = std::string(defaultScheme);
    }
    if (a.scheme != "https" && a.scheme != "http") return std::nullopt;
    // Just one slash is dropped. Any path left over, as in "host/api", still holds a '/' and fails
    // validAuthority.
    if (!text.empty() && text.back() == '/') text.remove_suffix(1); // "https://host/" is common
    if (!validAuthority(text)) return std::nullopt;
    a.authority = std::string(text);
    return a;
}

HostSettings::Environment HostSettings::processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        if (!v) return std::nullopt;
        // Copied at once, because the buffer behind getenv can change when the environment is
        // modified.
        return std::string(v);
    };
}

HostSettings::HostSettings() {
    for (const auto& r : kRoles)
        hosts_[index(r.role)] = defaultHost(r.role);
    // Going through setValue rather than writing values_ directly is what registers the built-in
    // secrets for redaction.
    for (const auto& k : kKeys)
        setValue(k.key, std::string(k.defaultValue)); // secrets get redacted too
}

std::string_view HostSettings::defaultValue(SettingKey key) {
    return kKeys[index(key)].defaultValue;
}

HostSettings& HostSettings::shared() {
    // Built and loaded on first use; the language runs this initialiser once even if several
    // threads arrive together. The object is never deleted, so it stays usable while other statics
    // are destroyed at exit.
    static HostSettings* s = [] {
        auto* h = new HostSettings();
        h->load(dataFolder() / kFileName);
        return h;
    }();
    return *s;
}

HostAddress HostSettings::defaultHost(HostRole role) {
    const auto& r = kRoles[index(role)];
    return HostAddress{std::string(r.scheme), std::string(r.authority)};
}

std::string_view HostSettings::name(HostRole role) {
    return kRoles[index(role)].name;
}
std::string_view HostSettings::name(SettingKey key) {
    return kKeys[index(key)].name;
}
bool HostSettings::isSecret(SettingKey key) {
    return kKeys[index(key)].secret;
}
std::string HostSettings::environmentName(HostRole role) {
    return "VALLORA_HOST_" + upperSnake(name(role));
}
std::string HostSettings::environmentName(SettingKey key) {
    return "VALLORA_KEY_" + upperSnake(name(key));
}

// Starts again from the defaults, so nothing from an earlier load or setter call survives. The
// result reports only on the file: a rejected environment host is logged but does not turn it
// false.
bool HostSettings::load(const std::filesystem::path& settingsFile, const Environment& env) {
    *this = HostSettings();
    bool ok = applyFile(settingsFile);
    applyEnvironment(env);
    return ok;
}

bool HostSettings::setHost(HostRole role, std::string_view text) {
    if (text.empty()) { // no host for this role
        // Only the authority is cleared. The scheme stays and still serves as the default if a
        // later text comes without one.
        hosts_[index(role)].authority.clear();
        return true;
    }
    // Text without a scheme inherits the role's current one, so a bare "localhost:8080" stays on
    // http for a role that is on http. On failure the stored host is untouched.
    auto a = HostAddress::parse(text, host(role).scheme);
    if (!a) {
        logErrorF("Host setting \"{}\": cannot use \"{}\"", name(role), withoutUserInfo(text));
        return false;
    }
    hosts_[index(role)] = std::move(*a);
    return true;
}

// Stores the address as given, without the checks in parse; the caller answers for its scheme and
// authority.
void HostSettings::setHost(HostRole role, HostAddress address) {
    hosts_[index(role)] = std::move(address);
}

void HostSettings::setValue(SettingKey key, std::string value) {
    // Must come before the move below, which may leave value empty. Registering first also means
    // the secret is known to redaction before anyone can read it from here.
    if (isSecret(key)) addRedactedValue(value);
    values_[index(key)] = std::move(value);
}

bool HostSettings::applyFile(const std::filesystem::path& settingsFile) {
    if (settingsFile.empty()) return true;
    auto read = readTextFile(settingsFile, kMaxSettingsFileBytes);
    // A missing file is normal and counts as success, as does an empty path; any other read error
    // is logged and returns false.
    if (!read && read.error().kind == ErrorKind::NotFound) return true;
    if (!read) {
        logErrorF("Settings file not read; using the defaults: {}", read.error().message);
        return false;
    }
    return applyText(*read, settingsFile.string());
}

bool HostSettings::applyText(std::string_view text, std::string_view source) {
    // The last argument turns off exceptions, so malformed text yields a discarded value, caught
    // by the next check.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        logErrorF("Settings file {} is not a JSON object; using the defaults", source);
        return false;
    }
    // Entries are applied one by one, so one bad host does not stop the others. A "hosts" value
    // that is not an object is passed over without a message.
    if (auto it = doc.find("hosts"); it != doc.end() && it->is_object()) {
        for (const auto& [k, v] : it->items()) {
            const RoleInfo* role = nullptr;
            for (const auto& r : kRoles)
                if (r.name == k) role = &r;
            if (!role) {
                logWarningF("Settings file {}: unknown host role \"{}\"", source, k);
                continue;
            }
            if (!v.is_string()) {
                logWarningF("Settings file {}: host \"{}\" is not a text", source, k);
                continue;
            }
            setHost(role->role, v.get<std::string>());
        }
    }
    if (auto it = doc.find("keys"); it != doc.end() && it->is_object()) {
        for (const auto& [k, v] : it->items()) {
            const KeyInfo* key = nullptr;
            for (const auto& e : kKeys)
                if (e.name == k) key = &e;
            if (!key || !v.is_string()) {
                logWarningF("Settings file {}: unknown or non-text key \"{}\"", source, k);
                continue;
            }
            // Unlike hosts, key values are stored without any format check, and an empty text
            // replaces the default.
            setValue(key->key, v.get<std::string>());
        }
    }
    if (auto it = doc.find("caFile"); it != doc.end() && it->is_string()) caFile_ = it->get<std::string>();
    // True means the document was a JSON object, not that each entry was accepted.
    return true;
}

// Runs after the file so that a variable overrides it. With processEnvironment, a variable that is
// set but empty still counts: it removes the host, or blanks the key or CA path, whereas an unset
// one changes nothing.
void HostSettings::applyEnvironment(const Environment& env) {
    if (!env) return;
    for (const auto& r : kRoles)
        if (auto v = env(environmentName(r.role))) setHost(r.role, *v);
    for (const auto& k : kKeys)
        if (auto v = env(environmentName(k.key))) setValue(k.key, *v);
    if (auto v = env("VALLORA_CA_FILE")) caFile_ = *v;
}

} // namespace plat
