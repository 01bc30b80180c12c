#pragma once
// A world with the test "Login" scene whose transport runs over a real libcurl client against the
// loopback account API; the main host points at it, and the real "Map" scene that a login opens
// finds no tile host. The credential store is in memory, the analytics
// recorder fresh, the stored preferences empty. newWorld() starts over in a fresh world (the
// server, client, store and recorder stay), so that each case of a table starts from the login
// screen even when the previous one went on to the map.
#include "app/scenes/MapScene.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_WebRequestBackend.h"
#include "engine/requests/RequestStack.h"
#include "engine/ui/KaltoMessageBox.h"
#include "platform/core/Redact.h"
#include "platform/core/ThreadPool.h"
#include "platform/device/CredentialStore.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "platform/services/Analytics.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/SorvinLoginRequests.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/services/AccountApiServer.h"
#include "tests/support/services/LoginTestScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

struct AccountFixture : ::testing::Test {
    TempDataFolder folder;
    AccountApiServer server;
    // After the server: goes first, so that its kept-alive connections close before the stop.
    std::unique_ptr<plat::WebClient> client = std::make_unique<plat::WebClient>();
    std::shared_ptr<plat::MemoryCredentialStore> store = std::make_shared<plat::MemoryCredentialStore>();
    std::shared_ptr<plat::RecordingAnalytics> events = std::make_shared<plat::RecordingAnalytics>();
    plat::HostSettings savedHosts = plat::HostSettings::shared();
    std::unique_ptr<SceneHarness> harness;
    float t = 0; // the transport clock

    void SetUp() override {
        plat::Preferences::resetForTests();
        plat::setCredentialStore(store);
        plat::setAnalytics(events);
        auto& hosts = plat::HostSettings::shared();
        ASSERT_TRUE(hosts.setHost(plat::HostRole::Main, server.baseUrl()));
        // A login goes on to the real map: its tiles and remote settings find nobody.
        const std::string closed = MapSceneRun::closedHost();
        for (auto role :
             {plat::HostRole::MapTileService, plat::HostRole::Terrain, plat::HostRole::FilesBucket})
            ASSERT_TRUE(hosts.setHost(role, closed));
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::setDefaultBackendFactory(
            [c = client.get()] { return std::make_shared<VL_HTTPRequestUtils::VL_WebRequestBackend>(*c); });
        registerLoginTestScene();
        vallora::registerMapScene();
        newWorld();
    }
    void TearDown() override {
        endWorld();
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::setDefaultBackendFactory({});
        plat::HostSettings::shared() = savedHosts;
        plat::setCredentialStore(nullptr);
        plat::setAnalytics(nullptr);
        plat::Preferences::resetForTests();
        plat::clearRedactedValues();
    }

    SceneHarness& h() { return *harness; }
    // Work of the map still running must not land in the next world.
    void endWorld() {
        harness.reset();
        plat::ThreadPool::shared().waitIdle();
        RequestStack::clear();
    }
    void newWorld() {
        endWorld();
        harness = std::make_unique<SceneHarness>();
        harness->world().loadScene(SorvinLoginRequests::kLoginScene);
        auto* processor = VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance();
        ASSERT_NE(processor, nullptr);
        processor->setClock([this] { return t; });
    }

    // Frames of no scaled or wall time (the clock stays where a test put it) until `done` holds,
    // waiting on the network in between; bounded by real time.
    template <typename Pred>
    bool pump(Pred done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            harness->world().step(0.f);
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            client->waitForCompletion(std::chrono::milliseconds(20));
        }
    }
    // Frames until the server has seen `count` requests and their answers were handled.
    bool pumpRequests(std::size_t count) {
        if (!pump([&] { return server.http().requestCount() >= count; })) return false;
        if (!pump([&] { return client->inFlight() == 0; })) return false;
        for (int i = 0; i < 3; ++i)
            harness->world().step(0.f);
        return true;
    }

    std::vector<KaltoMessageBox*> boxes() { return harness->world().findObjectsOfType<KaltoMessageBox>(); }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> out;
        for (KaltoMessageBox* b : boxes())
            out.push_back(b->messageZone ? b->messageZone->text() : std::string());
        return out;
    }
    static std::vector<std::string> buttonLabels(KaltoMessageBox* box) {
        std::vector<std::string> out;
        plat::SceneObject& row = box->ButtonsContainer->sceneObject();
        for (std::size_t i = 0; i < row.childCount(); ++i)
            out.push_back(row.child(i)->getComponentInChildren<plat::ui::Text>(true)->text());
        return out;
    }
    static void press(KaltoMessageBox* box, std::size_t button) {
        box->ButtonsContainer->sceneObject()
            .child(button)
            ->getComponent<plat::ui::Button>()
            ->onClick()
            .invoke();
    }

    static StandInAccount ada() {
        StandInAccount a;
        a.email = "ada@example.org";
        a.password = "analytical";
        a.username = "ada";
        a.firstname = "Ada";
        a.lastname = "Lovelace";
        a.id = 42;
        a.beta = "1";
        a.extra = "racer";
        a.token = "S3cr3t-Token-Of-Ada";
        return a;
    }
};

} // namespace vtest
