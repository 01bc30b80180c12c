#include "app/VL_DebugLogService.h"
#include "app/VL_DebugOutputService.h"
#include "app/VL_GUIDGenerator.h"
#include "app/VL_LogService.h"
#include "platform/net/Redact.h"

#include "platform/input/Input.h"
#include "platform/net/Redact.h"
#include "platform/storage/Preferences.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct LogServiceTest : ::testing::Test {
    vtest::SceneHarness h;
};

struct GuidTest : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    void SetUp() override { plat::Preferences::resetForTests(); }
    void TearDown() override {
        VL_GUIDGenerator::setDeviceIdentifierSource({});
        plat::Preferences::resetForTests();
    }
    VL_GUIDGenerator* create() { return plat::SceneObject::create("Ids")->addComponent<VL_GUIDGenerator>(); }
};

const std::regex kUuidV4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

} // namespace

TEST_F(LogServiceTest, KeepsTheNewestLinesUpToTheLimit) {
    auto* logs = VL_LogService::Instance();
    h.step();
    for (int i = 1; i <= 1001; ++i)
        logs->logString("line " + std::to_string(i));
    const std::string all = logs->getLogs();
    EXPECT_EQ(logs->logs.Count(), 1000u);
    EXPECT_EQ(all.substr(0, 7), "line 2\n");
    EXPECT_EQ(all.substr(all.size() - 10), "\nline 1001") << "no trailing newline";
}

TEST_F(LogServiceTest, ALimitSetOnTheSceneObjectWinsAndEarlierLinesAreKept) {
    auto* logs = plat::SceneObject::create("Logs")->addComponent<VL_LogService>();
    logs->maxLoggedLines = 3;
    logs->logString("before start"); // logged in the frame the service was made
    EXPECT_EQ(logs->getLogs(), "before start");
    h.step();
    for (int i = 0; i < 5; ++i)
        logs->logString(std::to_string(i));
    EXPECT_EQ(logs->getLogs(), "2\n3\n4");
}

TEST_F(LogServiceTest, LinesMayComeFromAnyThread) {
    auto* logs = VL_LogService::Instance();
    logs->maxLoggedLines = 100;
    h.step();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([logs, t] {
            for (int i = 0; i < 500; ++i)
                logs->logString("t" + std::to_string(t) + " " + std::to_string(i));
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(logs->logs.Count(), 100u);
}

TEST_F(LogServiceTest, SecretsInLoggedUrlsAreRedacted) {
    auto* logs = VL_LogService::Instance();
    h.step();
    logs->logString("404 - Not Found - https://tiles.example.org/4/8/5.png?access_token=pk.abc123&style=x");
    EXPECT_EQ(logs->getLogs(),
              "404 - Not Found - https://tiles.example.org/4/8/5.png?access_token=***&style=x");

    // Keys in a path segment are hidden once registered as secret values.
    plat::addRedactedValue("PathKey1234");
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"0 - Timeout - http://h/REST/v1/Imagery/Metadata/Aerial?key=SECRETKEY",
         "0 - Timeout - http://h/REST/v1/Imagery/Metadata/Aerial?key=***"},
        // The renewal token ends its address: everything after the marker goes.
        {"401 - denied - https://h/renew?client=1&refreshtoken=r3fr3sh&x=2",
         "401 - denied - https://h/renew?client=1&refreshtoken=***"},
        {"500 - e - https://bob:hunter2@h.example/x", "500 - e - https://***@h.example/x"},
        {"500 - e - https://bob:se/cret?PW#1@h.example/x", "500 - e - https://***@h.example/x"},
        {"404 - e - https://w.example/PathKey1234/wmts?layer=a",
         "404 - e - https://w.example/***/wmts?layer=a"},
        {"0 - VL_HTTPRequest TimeOut - https://h/12/5/7.webp?lang=en",
         "0 - VL_HTTPRequest TimeOut - https://h/12/5/7.webp?lang=en"},
    };
    for (const auto& c : cases) {
        logs->logString(c.in);
        EXPECT_EQ(logs->logs.items().back(), c.out);
    }
    plat::clearRedactedValues();
}

TEST_F(GuidTest, IdentifiersAreDeviceThenUserThenAFreshUuid) {
    plat::Preferences::setString("id", "4711");
    VL_GUIDGenerator::setDeviceIdentifierSource([] { return std::string("dev42"); });
    auto* gen = create();
    EXPECT_EQ(VL_GUIDGenerator::Instance(), gen);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = gen->generateGUID();
        ASSERT_EQ(id.size(), 5u + 4u + 36u);
        EXPECT_EQ(id.substr(0, 9), "dev424711");
        EXPECT_TRUE(std::regex_match(id.substr(9), kUuidV4)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);

    // The user id is read once: a later login does not change the identifiers of this generator.
    plat::Preferences::setString("id", "999");
    EXPECT_EQ(gen->generateGUID().substr(0, 9), "dev424711");

    h.world().destroy(&gen->sceneObject());
    EXPECT_EQ(VL_GUIDGenerator::Instance(), nullptr);
}

TEST_F(GuidTest, ADeviceWithoutIdentifierAndNoUserGiveThePlainUuid) {
    VL_GUIDGenerator::setDeviceIdentifierSource([] { return std::string("n/a"); });
    plat::Preferences::setString("id", "12");
    EXPECT_EQ(create()->generateGUID().substr(0, 2), "12");
    plat::Preferences::deleteKey("id");
    auto* plain = create();
    EXPECT_TRUE(std::regex_match(plain->generateGUID(), kUuidV4));
}

TEST_F(GuidTest, ThePlatformDeviceIdentifierIsStableForTheInstallation) {
    const std::string a = create()->deviceUID;
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(create()->deviceUID, a);
}

TEST_F(LogServiceTest, DebugKeysAddATestLineAndDumpTheLog) {
    vtest::LogCapture platformLog;
    plat::SceneObject::create("Debug")->addComponent<VL_DebugLogService>();
    auto* logs = VL_LogService::Instance();
    logs->logString("earlier line");
    h.world().input().setKey(plat::Key::L, true);
    h.step();
    h.world().input().setKey(plat::Key::L, false);
    h.step();
    EXPECT_EQ(logs->getLogs(), "earlier line\ntest");
    EXPECT_TRUE(platformLog.contains("logged string"));
    h.world().input().setKey(plat::Key::O, true);
    h.step();
    const auto lines = platformLog.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "out");
    // One entry of the platform log, whose line breaks are escaped like any other.
    EXPECT_EQ(lines.back(), "earlier line\\ntest");
}

TEST(DebugOutputServiceTest, GrowsClearsAndWritesToThePlatformLog) {
    vtest::SceneHarness h;
    vtest::LogCapture platformLog;
    auto* out = VL_DebugOutputService::Instance();
    out->log("first");
    out->log("second");
    EXPECT_EQ(out->getAllLogs(), "first\nsecond\n");
    out->out2DebugLog();
    EXPECT_TRUE(platformLog.contains("Vallora Logs : first\\nsecond\\n"));
    out->clearLogCache();
    EXPECT_EQ(out->getAllLogs(), "");
}
