#pragma once
// A world with the account screens as the map scene builds them (activity list, fitness link and
// its "Strava" view, watch links, track preview), the transport on a real libcurl client, and the
// main and fitness hosts both pointed at the loopback stand-in. The system browser records what it
// would open; browse() then plays the browser: it follows the stand-in's redirects up to the
// "vallora://" link the app receives. Credentials are in memory, preferences empty, the transport
// clock is `t`.
#include "app/SorvinLoadingMessageDisplay.h"
#include "app/VL_LogService.h"
#include "app/Vallora_AppViewManager.h"
#include "app/scenes/LinkedServicesScreens.h"
#include "app/scenes/LoadingMessageTemplates.h"
#include "engine/core/KaltoSingleton.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/net/VL_WebRequestBackend.h"
#include "platform/core/Redact.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/device/CredentialStore.h"
#include "platform/device/SystemBrowser.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "platform/storage/Preferences.h"
#include "services/VL_DeepLinkHandlerService.h"
#include "services/VL_OauthManager.h"
#include "services/VL_StravaDataService.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/services/FitnessApiServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

struct FitnessFixture : ::testing::Test {
    static constexpr const char* kClientId = "4242";
    static constexpr const char* kWatchClientId = "watch-app-7";
    static constexpr const char* kWatchHost = "https://watch.example";

    TempDataFolder folder;
    FitnessApiServer server;
    std::unique_ptr<plat::WebClient> client = std::make_unique<plat::WebClient>();
    std::shared_ptr<plat::MemoryCredentialStore> store = std::make_shared<plat::MemoryCredentialStore>();
    plat::HostSettings savedHosts = plat::HostSettings::shared();
    std::unique_ptr<SceneHarness> harness;
    std::vector<std::string> opened; // URLs handed to the system browser
    float t = 0;

    void SetUp() override {
        plat::Preferences::resetForTests();
        plat::setCredentialStore(store);
        auto& hosts = plat::HostSettings::shared();
        ASSERT_TRUE(hosts.setHost(plat::HostRole::Main, server.baseUrl()));
        ASSERT_TRUE(hosts.setHost(plat::HostRole::Fitness, server.baseUrl()));
        ASSERT_TRUE(hosts.setHost(plat::HostRole::WatchOAuth, kWatchHost));
        hosts.setValue(plat::SettingKey::FitnessClientId, kClientId);
        hosts.setValue(plat::SettingKey::WatchClientId, kWatchClientId);
        plat::SystemBrowser::setLauncher([this](const std::vector<std::string>& argv) -> plat::Status {
            opened.push_back(argv.size() > 1 ? argv[1] : std::string());
            return {};
        });
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::setDefaultBackendFactory(
            [c = client.get()] { return std::make_shared<VL_HTTPRequestUtils::VL_WebRequestBackend>(*c); });
        registerLoadingMessageTemplates();
        vallora::registerLinkedServiceTemplates();
        VL_StravaDataService::returnGuard().reset();
        VL_OauthManager::returnGuard().reset();
        newWorld();
    }
    void TearDown() override {
        endWorld();
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::setDefaultBackendFactory({});
        plat::SystemBrowser::setLauncher(nullptr);
        plat::HostSettings::shared() = savedHosts;
        plat::setCredentialStore(nullptr);
        plat::Preferences::resetForTests();
        plat::clearRedactedValues();
    }

    void endWorld() {
        harness.reset();
        plat::ThreadPool::shared().waitIdle();
    }
    void newWorld() {
        endWorld();
        harness = std::make_unique<SceneHarness>();
        plat::SceneObject* jobs = plat::SceneObject::create("BackgroundJobs");
        jobs->addComponent<SorvinBackgroundJobsProcessor>();
        jobs->addComponent<SorvinBackgroundJobsCallbackCaller>();
        plat::SceneObject* services = plat::SceneObject::create("Services");
        auto* processor = placeService<VL_HTTPRequestUtils::VL_HTTPRequestProcessor>(*services);
        processor->setClock([this] { return t; });
        placeService<SorvinLoadingMessageDisplay>(*services);
        placeService<VL_LogService>(*services);
        placeService<VL_DeepLinkHandlerService>(*services);
        auto* views = placeService<Vallora_AppViewManager>(*plat::SceneObject::create("Views"));
        vallora::buildLinkedServices(*plat::SceneObject::create("LinkedServices"), *views);
        harness->world().step(0.f);
    }

    VL_StravaDataService& data() { return *VL_StravaDataService::Instance(); }

    template <typename Pred>
    bool pump(Pred done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            harness->world().step(0.f);
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            client->waitForCompletion(std::chrono::milliseconds(10));
        }
    }
    // Frames until every request sent has been answered and handled (jobs included), and the
    // answers sent no new request.
    bool settle() {
        for (int round = 0; round < 20; ++round) {
            if (!pump([&] { return client->inFlight() == 0; })) return false;
            for (int i = 0; i < 5; ++i) {
                plat::ThreadPool::shared().waitIdle();
                harness->world().step(0.f);
                client->waitForCompletion(std::chrono::milliseconds(5));
            }
            if (client->inFlight() == 0) return true;
        }
        return false;
    }

    // Unix seconds of the harness clock.
    static long long nowUnix() {
        return static_cast<long long>(
            (plat::DateTime::utcNow() - plat::DateTime::unixEpoch()).totalSeconds());
    }
    void connect(const std::string& access, const std::string& refresh, long long expiresAt) {
        VL_StravaDataService::storeStravaUserData(FitnessApiServer::tokenAnswer(access, refresh, expiresAt));
        server.setAccessToken(access);
    }

    // Plays the browser from `url` (see FitnessApiServer::browse).
    std::string browse(const std::string& url) const { return server.browse(url); }

    // The router rewrites "vallora://" to "https://"; the loopback main host speaks http, so links
    // go to handleUrl in its scheme.
    std::string asMainHostLink(const std::string& link) const {
        return link.starts_with("vallora://") ? "http://" + link.substr(10) : link;
    }

    static std::string plain(const char* key) { return plat::Preferences::getString(key); }
};

} // namespace vtest
