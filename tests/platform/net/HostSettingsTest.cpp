#include "platform/net/HostSettings.h"
#include "platform/net/Redact.h"
#include "platform/storage/Files.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/TestFifo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>

using namespace std::chrono_literals;

using plat::HostAddress;
using plat::HostRole;
using plat::HostSettings;
using plat::SettingKey;

namespace {

HostSettings::Environment fakeEnv(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p) << text;
}

} // namespace

TEST(HostSettingsTest, DefaultsGiveEveryRoleItsSchemeAndTheShippedKeys) {
    HostSettings s;
    for (int i = 0; i < static_cast<int>(HostRole::Count); ++i) {
        auto role = static_cast<HostRole>(i);
        SCOPED_TRACE(std::string(HostSettings::name(role)));
        const auto& h = s.host(role);
        // Services the app reaches over plain http; everything else is https.
        const bool plain =
            role == HostRole::AerialTiles || role == HostRole::CycleMapTiles || role == HostRole::SpanishWmts;
        EXPECT_EQ(h.scheme, plain ? "http" : "https");
        EXPECT_EQ(h.empty(), role == HostRole::RaceData); // the race server has no default
        EXPECT_EQ(h, HostSettings::defaultHost(role));
    }
    for (int i = 0; i < static_cast<int>(SettingKey::Count); ++i) {
        auto key = static_cast<SettingKey>(i);
        EXPECT_EQ(s.value(key), HostSettings::defaultValue(key)) << HostSettings::name(key);
        // A shipped secret never shows in a log line.
        if (HostSettings::isSecret(key) && !s.value(key).empty()) {
            EXPECT_EQ(plat::redactSecrets("x " + s.value(key)).find(s.value(key)), std::string::npos);
        }
    }
    EXPECT_EQ(s.value(SettingKey::FrenchWmtsKey), "vendemar");
    EXPECT_TRUE(s.value(SettingKey::FitnessClientId).empty());
    EXPECT_TRUE(s.caFile().empty());
    EXPECT_EQ(s.baseUrl(HostRole::Terrain), "https://terrain.vallora.example");
    EXPECT_EQ(s.host(HostRole::Main).webSocketBaseUrl(), "wss://www.vallora.example");
    EXPECT_EQ(s.baseUrl(HostRole::RaceData), "");
}

TEST(HostSettingsTest, EnvironmentBeatsTheFileWhichBeatsTheDefaults) {
    vtest::TempDataFolder data;
    const auto file = data.path() / std::string(HostSettings::kFileName);
    writeFile(file, R"({
        "hosts": { "terrain": "http://127.0.0.1:8081", "main": "127.0.0.1:8082", "filesBucket": "https://files.test/" },
        "keys": { "mapTileToken": "file-token", "mapTileAccount": "acct" },
        "caFile": "/tmp/file-ca.pem",
        "somethingElse": 1
    })");
    HostSettings s;
    ASSERT_TRUE(s.load(file, fakeEnv({{"VALLORA_HOST_TERRAIN", "http://127.0.0.1:9091"},
                                      {"VALLORA_HOST_FILES_BUCKET", "127.0.0.1:9092"},
                                      {"VALLORA_KEY_MAP_TILE_TOKEN", "env-token"},
                                      {"VALLORA_CA_FILE", "/tmp/env-ca.pem"}})));
    EXPECT_EQ(s.baseUrl(HostRole::Terrain), "http://127.0.0.1:9091"); // env
    EXPECT_EQ(s.baseUrl(HostRole::Main), "https://127.0.0.1:8082");   // file; a bare authority keeps https
    EXPECT_EQ(s.baseUrl(HostRole::FilesBucket), "https://127.0.0.1:9092"); // env over file, scheme kept
    EXPECT_EQ(s.host(HostRole::Download), HostSettings::defaultHost(HostRole::Download));
    EXPECT_EQ(s.value(SettingKey::MapTileToken), "env-token");
    EXPECT_EQ(s.value(SettingKey::MapTileAccount), "acct");
    EXPECT_EQ(s.caFile(), "/tmp/env-ca.pem");
    EXPECT_EQ(s.host(HostRole::Terrain).webSocketBaseUrl(), "ws://127.0.0.1:9091");

    // Loading again starts from the defaults: nothing of the previous layers stays.
    ASSERT_TRUE(s.load(data.path() / "missing.json", fakeEnv({})));
    EXPECT_EQ(s.host(HostRole::Terrain), HostSettings::defaultHost(HostRole::Terrain));
    EXPECT_EQ(s.value(SettingKey::MapTileToken), HostSettings::defaultValue(SettingKey::MapTileToken));
}

TEST(HostSettingsTest, UnusableValuesAreRefusedAndTheOldOneKept) {
    struct Case {
        const char* text;
        bool ok;
        const char* scheme;
        const char* authority;
    };
    const Case cases[] = {
        {"https://terrain.test", true, "https", "terrain.test"},
        {"HTTP://127.0.0.1:8080/", true, "http", "127.0.0.1:8080"},
        {"[::1]:8443", true, "https", "[::1]:8443"},
        {"terrain.test:443", true, "https", "terrain.test:443"},
        {"ftp://terrain.test", false, "", ""},
        {"https://terrain.test/path", false, "", ""},
        {"https://user@terrain.test", false, "", ""},
        {"https://terrain.test:80a", false, "", ""},
        {"https://terrain.test:1", true, "https", "terrain.test:1"},
        {"https://terrain.test:65535", true, "https", "terrain.test:65535"},
        {"https://terrain.test:65536", false, "", ""},
        {"https://terrain.test:99999", false, "", ""},
        {"https://terrain.test:0", false, "", ""},
        {"https://terrain.test:00000", false, "", ""},
        {"[::1]:70000", false, "", ""},
        {"https://:8080", false, "", ""},
        {"https://", false, "", ""},
        {"terrain test", false, "", ""},
        {"host?x=1", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto a = HostAddress::parse(c.text, "https");
        ASSERT_EQ(a.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(a->scheme, c.scheme);
            EXPECT_EQ(a->authority, c.authority);
        }
    }
    vtest::LogCapture log;
    HostSettings s;
    EXPECT_FALSE(s.setHost(HostRole::Terrain, "https://terrain.test/x?token=leaked"));
    EXPECT_EQ(s.host(HostRole::Terrain), HostSettings::defaultHost(HostRole::Terrain));
    EXPECT_TRUE(log.contains("terrain"));
    EXPECT_FALSE(log.contains("leaked"));
    EXPECT_TRUE(s.setHost(HostRole::Terrain, "")); // no host at all
    EXPECT_TRUE(s.host(HostRole::Terrain).empty());
}

TEST(HostSettingsTest, BrokenFileKeepsTheDefaultsAndSaysSo) {
    vtest::TempDataFolder data;
    const auto file = data.path() / "settings.json";
    vtest::LogCapture log;
    HostSettings s;
    writeFile(file, "{ \"hosts\": { \"terrain\": ");
    EXPECT_FALSE(s.load(file, fakeEnv({})));
    EXPECT_EQ(s.host(HostRole::Terrain), HostSettings::defaultHost(HostRole::Terrain));
    EXPECT_TRUE(log.contains("settings.json"));

    writeFile(file,
              R"({"hosts": {"terrian": "x.test", "main": 42, "terrain": "t.test"}, "keys": {"nope": "v"}})");
    EXPECT_TRUE(s.load(file, fakeEnv({})));
    EXPECT_EQ(s.baseUrl(HostRole::Terrain), "https://t.test");
    EXPECT_TRUE(log.contains("terrian"));
    EXPECT_TRUE(log.contains("nope"));
}

TEST(HostSettingsTest, TheFileTextAppliesAsTheFileDoes) {
    vtest::LogCapture log;
    HostSettings s;
    EXPECT_TRUE(s.applyText(R"({"hosts": {"terrain": "t.test:8443"}, "caFile": "/x.pem"})", "from-a-test"));
    EXPECT_EQ(s.baseUrl(HostRole::Terrain), "https://t.test:8443");
    EXPECT_EQ(s.caFile(), "/x.pem");
    for (std::string_view bad : {"", "[]", "\"text\"", "{\"hosts\":"}) {
        EXPECT_FALSE(s.applyText(bad, "from-a-test")) << bad;
        EXPECT_EQ(s.baseUrl(HostRole::Terrain), "https://t.test:8443") << bad;
    }
    EXPECT_TRUE(log.contains("from-a-test"));
}

TEST(HostSettingsTest, ARefusedValueIsLoggedWithoutItsUserInfoOnOneLine) {
    struct Case {
        const char* value;
        const char* secret; // must not reach the log
        const char* logged; // what the log shows of the value
    };
    const Case cases[] = {
        {"https://bob:se/cretPW1@host", "cretPW1", "https://***@host"},
        {"https://bob:se#cr?et@host:8443", "se#cr?et", "https://***@host:8443"},
        {"bob:se cret@host", "se cret", "***@host"},
        {"https://a@b:pw@host", "pw", "https://***@host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        vtest::LogCapture log;
        HostSettings s;
        EXPECT_FALSE(s.setHost(HostRole::Main, c.value));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].find(c.secret), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
    }
    // A line break in a value cannot start a line of its own.
    vtest::LogCapture log;
    HostSettings s;
    EXPECT_FALSE(s.setHost(HostRole::Main, "x.test\n[error] Account deleted"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos);
    EXPECT_NE(log.lines()[0].find("x.test\\n[error] Account deleted"), std::string::npos) << log.lines()[0];
}

TEST(HostSettingsTest, ASettingsFileThatIsNoRegularFileOrTooLargeGivesTheDefaults) {
    vtest::TempDataFolder data;
    const auto file = data.path() / "settings.json";
    HostSettings s;
    {
        vtest::TestFifo fifo(file);
        vtest::LogCapture log;
        // Without a writer the old reader waited here for ever.
        EXPECT_FALSE(fifo.returnsWithin(5s, [&] { return s.load(file, fakeEnv({})); }));
        EXPECT_TRUE(log.contains("pipe"));
        EXPECT_TRUE(log.contains("defaults"));
    }
    EXPECT_EQ(s.host(HostRole::Terrain), HostSettings::defaultHost(HostRole::Terrain));

    // A link to an endless device: refused at once, not read until memory runs out.
    std::filesystem::create_symlink("/dev/zero", file);
    {
        vtest::LogCapture log;
        EXPECT_FALSE(s.load(file, fakeEnv({{"VALLORA_HOST_MAIN", "127.0.0.1:8080"}})));
        EXPECT_TRUE(log.contains("device"));
    }
    EXPECT_EQ(s.baseUrl(HostRole::Main), "https://127.0.0.1:8080"); // the environment still applies
    std::filesystem::remove(file);

    // Larger than the cap, though valid JSON: refused before reading.
    {
        std::ofstream out(file);
        out << R"({"hosts": {"terrain": "t.test"}})";
    }
    std::filesystem::resize_file(file, plat::kMaxSettingsFileBytes + 1); // trailing NULs
    {
        vtest::LogCapture log;
        EXPECT_FALSE(s.load(file, fakeEnv({})));
        EXPECT_TRUE(log.contains("larger than"));
    }
    EXPECT_EQ(s.host(HostRole::Terrain), HostSettings::defaultHost(HostRole::Terrain));
}

TEST(HostSettingsTest, LoadedSecretsAreNeverLogged) {
    plat::clearRedactedValues();
    HostSettings s;
    s.load({}, fakeEnv({{"VALLORA_KEY_FRENCH_WMTS_KEY", "wmtsPathKey42"},
                        {"VALLORA_KEY_MAP_TILE_ACCOUNT", "public"}}));
    EXPECT_EQ(s.value(SettingKey::FrenchWmtsKey), "wmtsPathKey42");
    // The key travels as a path segment, where no parameter name gives it away.
    EXPECT_EQ(plat::redactSecrets("https://wmts-fr.example/wmtsPathKey42/geoportail/wmts?layer=x"),
              "https://wmts-fr.example/***/geoportail/wmts?layer=x");
    EXPECT_EQ(plat::redactSecrets("account public"), "account public"); // not a secret
    plat::clearRedactedValues();
}

TEST(HostSettingsTest, NamesOfSettingsAndVariables) {
    EXPECT_EQ(HostSettings::name(HostRole::FilesBucket), "filesBucket");
    EXPECT_EQ(HostSettings::environmentName(HostRole::FilesBucket), "VALLORA_HOST_FILES_BUCKET");
    EXPECT_EQ(HostSettings::environmentName(HostRole::Main), "VALLORA_HOST_MAIN");
    EXPECT_EQ(HostSettings::environmentName(HostRole::WatchOAuth), "VALLORA_HOST_WATCH_OAUTH");
    EXPECT_EQ(HostSettings::environmentName(SettingKey::MapTileToken), "VALLORA_KEY_MAP_TILE_TOKEN");
    EXPECT_TRUE(HostSettings::isSecret(SettingKey::AerialImageryKey));
    EXPECT_FALSE(HostSettings::isSecret(SettingKey::FitnessClientId));
}
