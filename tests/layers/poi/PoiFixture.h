/*
 * Tests built on this fixture prepare the loopback server and then drive frames by hand: a request
 * goes out, the HTTP client completes it in real time, and frames deliver the answer. The frames
 * run by the helpers here pass zero time, so waiting for the network does not move the simulated
 * clock. SetUp swaps process-wide state (hosts, credential store, preferences, default HTTP
 * backend) for test values, and TearDown restores or clears it.
 */
#pragma once
// A world with the globe camera rig whose transport runs over a real libcurl client against the
// loopback account API (the main host), with the POI service and user-point stand-ins on it, the
// stored preferences empty and a row and a chip template registered.
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/net/VL_WebRequestBackend.h"
#include "layers/poi/VL_POILine.h"
#include "layers/poi/VL_TagCtrl.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/CredentialStore.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/SorvinLoginRequests.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/engine/CameraScene.h"
#include "tests/support/layers/PoiServers.h"
#include "tests/support/services/AccountApiServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace vtest {

inline constexpr const char* kPoiRowTemplate = "TestPOIRow";
inline constexpr const char* kTagChipTemplate = "TestTagChip";

// The component pointers are filled in here by hand, so a row or chip made from a template has its
// image and label set. SetUp registers both again for each test.
inline void registerPoiTemplates() {
    plat::registerTemplate(kPoiRowTemplate, [](plat::SceneObject& root) {
        auto* line = root.addComponent<VL_POILine>();
        line->backgroundImg = root.addComponent<plat::ui::Image>();
        line->label = plat::SceneObject::create("Label", &root)->addComponent<plat::ui::Text>();
        line->img = plat::SceneObject::create("Icon", &root)->addComponent<plat::ui::Image>();
    });
    plat::registerTemplate(kTagChipTemplate, [](plat::SceneObject& root) {
        auto* image = root.addComponent<plat::ui::Image>();
        auto* label = plat::SceneObject::create("Label", &root)->addComponent<plat::ui::Text>();
        auto* chip = root.addComponent<VL_TagCtrl>();
        chip->image = image;
        chip->label = label;
    });
}

// Member order matters, because destruction runs backwards: the camera and the world go first,
// then the client, and the server they talk to goes after them. savedHosts copies the shared
// settings before SetUp changes the main host.
struct PoiFixture : ::testing::Test {
    TempDataFolder folder;
    AccountApiServer server;
    std::unique_ptr<plat::WebClient> client = std::make_unique<plat::WebClient>();
    std::shared_ptr<plat::MemoryCredentialStore> store = std::make_shared<plat::MemoryCredentialStore>();
    plat::HostSettings savedHosts = plat::HostSettings::shared();
    PoiStandIn pois{server.http()};
    SceneHarness h;
    std::unique_ptr<CameraScene> camera;

    void SetUp() override {
        plat::Preferences::resetForTests();
        plat::setCredentialStore(store);
        ASSERT_TRUE(plat::HostSettings::shared().setHost(plat::HostRole::Main, server.baseUrl()));
        // The factory holds a bare pointer to this fixture's client, so it must be replaced before
        // the client is destroyed. TearDown does that.
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::setDefaultBackendFactory(
            [c = client.get()] { return std::make_shared<VL_HTTPRequestUtils::VL_WebRequestBackend>(*c); });
        registerPoiTemplates();
        camera = std::make_unique<CameraScene>(h);
        lookAt(46.0, 7.0);
    }
    void TearDown() override {
        // Open requests are finished first, while the world, the client and the test hosts are
        // still in place. Resetting the globals earlier would let late answers run against other
        // settings.
        settle();
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::setDefaultBackendFactory({});
        plat::HostSettings::shared() = savedHosts;
        plat::setCredentialStore(nullptr);
        plat::Preferences::resetForTests();
    }

    void lookAt(double lat, double lng) {
        camera->earth->setCoords(VL_Location(static_cast<float>(lat), static_cast<float>(lng), 0));
        // A frame of zero time runs the camera without ageing the clock that timed queries are
        // measured on.
        h.world().step(0.f);
    }
    void logIn(const StandInAccount& a) {
        server.addAccount(a);
        SorvinLoginRequests::saveUserData(AccountApiServer::accountJson(a), true);
    }
    static StandInAccount ada() {
        StandInAccount a;
        a.email = "ada@example.org";
        a.password = "analytical";
        a.username = "ada";
        a.token = "S3cr3t-Token-Of-Ada";
        return a;
    }
    // Frames without moving the clock, until `done` (bounded).
    template <typename Pred>
    bool pump(Pred done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        // The limit is real time, not the world's clock. The predicate is tested after a frame and
        // before the deadline, so even a zero timeout gives it one chance.
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            h.world().step(0.f);
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            client->waitForCompletion(std::chrono::milliseconds(20));
        }
    }
    // Every request in flight answered and delivered.
    // Rounds cover an answer that sends the next request (a sync's GET, then its PUT).
    void settle() {
        for (int round = 0; round < 3; ++round) {
            // These frames let pending work start its requests. Testing inFlight() straight away
            // could see zero before anything was sent.
            for (int i = 0; i < 3; ++i) {
                h.world().step(0.f);
                client->waitForCompletion(std::chrono::milliseconds(5));
            }
            pump([&] { return client->inFlight() == 0; });
        }
        // The client may finish a request after the last frame of the loop, so a few more frames
        // hand over what is left.
        for (int i = 0; i < 3; ++i)
            h.world().step(0.f);
    }
    std::vector<HttpRequestRecord> requestsTo(const std::string& method, const std::string& path) const {
        std::vector<HttpRequestRecord> out;
        for (auto& r : server.requests())
            if (r.method == method && r.path == path) out.push_back(r);
        return out;
    }
};

} // namespace vtest
