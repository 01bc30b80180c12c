#pragma once
// A world for the track stores: the background-job components on their own pool, the HTTP
// transport over a real libcurl client against the loopback track API (main and terrain host),
// an in-memory credential store and a temporary data folder. logIn() stores an account of the
// server as a login would.
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/net/VL_WebRequestBackend.h"
#include "platform/core/ThreadPool.h"
#include "platform/device/CredentialStore.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "platform/storage/Preferences.h"
#include "services/SorvinLoginRequests.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/services/TrackApiServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace vtest {

struct TrackWorld : ::testing::Test {
    // Made anew by each SetUp, so that a table case can start over in a fresh world.
    std::unique_ptr<TempDataFolder> folderBox;
    std::unique_ptr<TrackApiServer> serverBox;
    std::unique_ptr<plat::WebClient> client;
    std::shared_ptr<plat::MemoryCredentialStore> store = std::make_shared<plat::MemoryCredentialStore>();
    plat::HostSettings savedHosts = plat::HostSettings::shared();
    plat::ThreadPool pool{3};
    std::unique_ptr<SceneHarness> harness;
    float clockSeconds = 0; // the transport clock

    TempDataFolder& folder() { return *folderBox; }
    TrackApiServer& server() { return *serverBox; }

    void SetUp() override {
        folderBox = std::make_unique<TempDataFolder>();
        serverBox = std::make_unique<TrackApiServer>();
        client = std::make_unique<plat::WebClient>();
        clockSeconds = 0;
        plat::Preferences::resetForTests();
        plat::setCredentialStore(store);
        auto& hosts = plat::HostSettings::shared();
        ASSERT_TRUE(hosts.setHost(plat::HostRole::Main, server().baseUrl()));
        ASSERT_TRUE(hosts.setHost(plat::HostRole::Terrain, server().baseUrl()));
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::setDefaultBackendFactory(
            [c = client.get()] { return std::make_shared<VL_HTTPRequestUtils::VL_WebRequestBackend>(*c); });
        harness = std::make_unique<SceneHarness>();
        auto* jobs = plat::SceneObject::create("Jobs");
        jobs->addComponent<SorvinBackgroundJobsProcessor>()->setThreadPool(&pool);
        jobs->addComponent<SorvinBackgroundJobsCallbackCaller>();
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance()->setClock([this] { return clockSeconds; });
    }
    void TearDown() override {
        settle();
        harness.reset();
        pool.waitIdle();
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::setDefaultBackendFactory({});
        client.reset(); // before the server, so kept-alive connections do not hold up its stop
        serverBox.reset();
        folderBox.reset();
        plat::HostSettings::shared() = savedHosts;
        plat::setCredentialStore(nullptr);
        plat::Preferences::resetForTests();
    }

    void logIn(const StandInAccount& a) {
        plat::Preferences::setString("email", a.email);
        plat::Preferences::setString("username", a.username);
        plat::Preferences::setString("id", a.id.dump());
        ASSERT_TRUE(store->set(SorvinLoginRequests::kTokenKey, a.token).ok());
    }

    // Frames of no time until `done` holds, waiting on the pool and the network in between.
    template <typename Pred>
    bool pump(Pred done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            harness->world().step(0.f);
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            pool.waitIdle();
            client->waitForCompletion(std::chrono::milliseconds(5));
        }
    }
    // A few frames with the pool idle between them: nothing left in flight afterwards.
    void settle() {
        for (int i = 0; i < 6 && harness; ++i) {
            pool.waitIdle();
            harness->world().step(0.f);
        }
    }

    static StandInAccount ada() {
        StandInAccount a;
        a.email = "ada@example.org";
        a.password = "analytical";
        a.username = "ada";
        a.id = 42;
        a.token = "S3cr3t-Token-Of-Ada";
        return a;
    }
};

} // namespace vtest
