// The remote settings fetched at start from the stand-in's document, through a real client.
#include "engine/core/KaltoRemoteSettings.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "platform/services/RemoteConfig.h"
#include "services/VL_AnalyticsWrapper.h"
#include "services/VL_RemoteSettingsService.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/net/Pump.h"
#include "tests/support/services/AccountApiServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using W = VL_AnalyticsWrapper;

// One server, client and saved host settings per test, while the world in h is built on demand.
// The host settings and the remote config are process-wide, so SetUp points them at this fixture's
// objects and TearDown has to undo that before client and server are destroyed.
struct RemoteSettingsService : ::testing::Test {
    vtest::AccountApiServer server;
    std::unique_ptr<plat::WebClient> client = std::make_unique<plat::WebClient>();
    // Copied while the fixture is constructed, so it holds the settings as they were before SetUp
    // or a test changes the files host.
    plat::HostSettings saved = plat::HostSettings::shared();
    std::unique_ptr<vtest::SceneHarness> h;

    void SetUp() override {
        ASSERT_TRUE(plat::HostSettings::shared().setHost(plat::HostRole::FilesBucket, server.baseUrl()));
        // The config holds the raw client pointer, so TearDown must replace it before client goes.
        // One config object serves every world a test starts, which is how values fetched in one
        // startAndActivate call are still held in the next.
        plat::setRemoteConfig(
            std::make_shared<plat::HttpRemoteConfig>(plat::HttpRemoteConfig::UrlSource{}, client.get()));
        KaltoRemoteSettings::clear();
    }
    void TearDown() override {
        // The client was attached to h's world, so it lets go of that world before h is reset.
        client->detach();
        h.reset();
        plat::setRemoteConfig(nullptr);
        KaltoRemoteSettings::clear();
        plat::HostSettings::shared() = saved;
    }
    // A new world with the service in it (as the map has it); true once its fetch was activated.
    bool startAndActivate() {
        // Same order as in TearDown. On a test's first call nothing is attached and h is null, so
        // both steps then have nothing to undo. The explicit reset also destroys the old harness
        // before the new one is built; the assignment alone would build the new one first.
        client->detach();
        h.reset();
        h = std::make_unique<vtest::SceneHarness>();
        client->attachTo(h->world());
        auto* service = plat::SceneObject::create("Globe")->addComponent<VL_RemoteSettingsService>();
        // The handle is tested before each use, so the poll reads false instead of following a
        // dangling pointer if the component is destroyed while the frames run.
        plat::Handle<VL_RemoteSettingsService> alive(service);
        return vtest::pumpUntil(*h, *client, [&] { return alive && alive->activated(); });
    }
};

TEST_F(RemoteSettingsService, WithoutAServerTheDefaultsHold) {
    ASSERT_TRUE(
        plat::HostSettings::shared().setHost(plat::HostRole::FilesBucket, vtest::MapSceneRun::closedHost()));
    vtest::LogCapture log;
    EXPECT_EQ(W::getRemoteSettingLong("crn_maxPointsDelay"), 0) << "no defaults before the service";
    ASSERT_TRUE(startAndActivate());
    EXPECT_TRUE(log.contains("failed fetch : "));
    EXPECT_EQ(W::getRemoteSettingLong("crn_maxPointsDelay"), 20);
    EXPECT_EQ(W::getRemoteSettingLong("crn_historyLengthInSeconds"), 1800);
    EXPECT_EQ(W::getRemoteSettingLong("crn_viewzoom"), 60000);
    // The getter returns a double and the expected value is a float literal, so the result is
    // narrowed to compare at float precision.
    EXPECT_FLOAT_EQ(static_cast<float>(W::getRemoteSettingDouble("crn_viewlat")), 45.848022f);
    EXPECT_FALSE(W::getRemoteSettingBool("teamtrees"));
    EXPECT_EQ(W::getRemoteSettingString("VL_OpenUrlOnStart"), "");
    EXPECT_EQ(W::getRemoteSettingString("VL_emptycacheOnStart"), "");
}

TEST_F(RemoteSettingsService, FetchedValuesTakeEffectWhenActivated) {
    server.setRemoteSettings(R"({"crn_maxPointsDelay": 35, "crn": true, "crn_viewlat": 46.5,
        "VL_OpenUrlOnStart": "https://main.example/topo/12", "VL_MaplayersToDisable": ["Sentinel", "USGS"]})");
    vtest::LogCapture log;
    // Built by hand because startAndActivate pumps until activation and would skip the moment
    // checked next, when the component exists and its defaults are readable but no frame has run.
    h = std::make_unique<vtest::SceneHarness>();
    client->attachTo(h->world());
    auto* service = plat::SceneObject::create("Globe")->addComponent<VL_RemoteSettingsService>();
    EXPECT_EQ(W::getRemoteSettingLong("crn_maxPointsDelay"), 20)
        << "the defaults until the fetch is activated";
    ASSERT_TRUE(vtest::pumpUntil(*h, *client, [&] { return service->activated(); }));
    EXPECT_TRUE(log.contains("fetch done"));
    EXPECT_EQ(W::getRemoteSettingLong("crn_maxPointsDelay"), 35);
    EXPECT_TRUE(W::getRemoteSettingBool("crn"));
    EXPECT_DOUBLE_EQ(W::getRemoteSettingDouble("crn_viewlat"), 46.5);
    EXPECT_EQ(W::getRemoteSettingString("VL_OpenUrlOnStart"), "https://main.example/topo/12");
    EXPECT_EQ(W::getRemoteSettingLong("crn_updatePositionFrequency"), 15) << "keys the document lacks";
    // An array is handed out as compact JSON text: the space after the comma in the document sent
    // is gone.
    EXPECT_EQ(KaltoRemoteSettings::getString("VL_MaplayersToDisable", "[]"), R"(["Sentinel","USGS"])")
        << "the engine's readers see the active values";
    EXPECT_EQ(server.requests().back().path, vtest::AccountApiServer::kRemoteSettingsPath);
}

TEST_F(RemoteSettingsService, AFailedOrSlowFetchStillActivatesWhatIsHeld) {
    server.setRemoteSettings(R"({"crn_maxPointsDelay": 35})");
    // This first run puts 35 into the config, a value distinct from the default 20, so the later
    // checks can tell held values from defaults.
    ASSERT_TRUE(startAndActivate());
    ASSERT_EQ(W::getRemoteSettingLong("crn_maxPointsDelay"), 35);

    server.http().setFault("GET", vtest::AccountApiServer::kRemoteSettingsPath,
                           vtest::HttpFault{.status = 500});
    ASSERT_TRUE(startAndActivate());
    EXPECT_EQ(W::getRemoteSettingLong("crn_maxPointsDelay"), 35) << "the values held stay current";

    // The new value is 99 so that a late answer taken after all would show: the delay of 1600 ms
    // exceeds the 1000 ms limit, and the setting must still read 35.
    server.setRemoteSettings(R"({"crn_maxPointsDelay": 99})");
    server.http().setFault("GET", vtest::AccountApiServer::kRemoteSettingsPath,
                           vtest::HttpFault{.delay = std::chrono::milliseconds(1600)});
    vtest::LogCapture log;
    ASSERT_TRUE(startAndActivate()) << "a fetch slower than 1000 ms ends as a failure and activates";
    EXPECT_TRUE(log.contains("failed fetch : "));
    EXPECT_EQ(W::getRemoteSettingLong("crn_maxPointsDelay"), 35);
}

TEST_F(RemoteSettingsService, AValueOfTheWrongTypeReadsAsTheDefault) {
    // Each value but crn_viewalt has a type its getter does not accept. The number 1 does not
    // count as true for teamtrees, and the number 5 is not turned into text for VL_OpenUrlOnStart.
    server.setRemoteSettings(R"({"crn_maxPointsDelay": "thirty", "crn": "yes", "crn_viewlat": "north",
        "VL_OpenUrlOnStart": 5, "crn_viewalt": 15.5, "teamtrees": 1})");
    ASSERT_TRUE(startAndActivate());
    EXPECT_EQ(W::getRemoteSettingLong("crn_maxPointsDelay"), 20);
    EXPECT_FALSE(W::getRemoteSettingBool("crn"));
    EXPECT_FALSE(W::getRemoteSettingBool("teamtrees"));
    EXPECT_FLOAT_EQ(static_cast<float>(W::getRemoteSettingDouble("crn_viewlat")), 45.848022f);
    EXPECT_EQ(W::getRemoteSettingString("VL_OpenUrlOnStart"), "");
    EXPECT_EQ(W::getRemoteSettingLong("crn_viewalt"), 15) << "a fraction is not an integer";
    EXPECT_DOUBLE_EQ(W::getRemoteSettingDouble("crn_viewalt"), 15.5);
    // Keys with no value and no default.
    EXPECT_FALSE(W::getRemoteSettingBool("unknown"));
    EXPECT_EQ(W::getRemoteSettingLong("unknown"), 0);
    EXPECT_EQ(W::getRemoteSettingDouble("unknown"), 0.0);
    EXPECT_EQ(W::getRemoteSettingString("unknown"), "");
}

} // namespace
