/*
 * Runs the map scene with a logged-in account against a loopback server, and lets a test fill the
 * device's track store, run frames and read the rows on screen. A test builds a Library, stores a
 * few tracks, opens the list and waits with pump() or loaded() before it looks at the rows. The
 * constructor replaces process-wide settings such as the host, the credential store, the location
 * source and the web client, and the destructor restores or clears them. Two Library objects must
 * therefore not be alive at the same time.
 */
#pragma once
// The track library on the real "Map" scene, one run per case: tracks stored in a temporary data
// folder, the account's sync and the thumbnails through the loopback track API and its image proxy,
// all over a client of its own that closes before the server stops.
#include "app/SorvinMapMainMenuCtrl.h"
#include "app/VL_LazyLoadedImage.h"
#include "app/ValloraLoadingMessage.h"
#include "app/Vallora_AppViewManager.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/net/VL_WebRequestBackend.h"
#include "engine/ui/KaltoMessageBox.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/device/CredentialStore.h"
#include "platform/device/GeoLocationUtils.h"
#include "platform/device/LocationService.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/image/Image.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "services/SorvinLoginRequests.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/services/TrackApiServer.h"
#include "tests/support/services/TrackThumbnails.h"
#include "tests/support/services/WebLinkRoutes.h"
#include "tracks/ActivityIcon.h"
#include "tracks/SorvinUserTracksCtrl.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_TrackPreviewService.h"
#include "tracks/VL_UserTrack.h"
#include "tracks/VL_UserTrackListService.h"
#include "tracks/VL_UserTrackLocalPersistanceHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vtest {

// The date has to exist, since the result is used without a check. UTC keeps it the same on
// machines in other time zones: day(7, 1) is 1 July 2026, 10:00 UTC.
inline plat::DateTime day(int month, int d, int hour = 10) {
    return *plat::DateTime::make(2026, month, d, hour, 0, 0, 0, plat::DateTimeKind::Utc);
}

struct Stored {
    std::string guid;
    plat::DateTime recorded;
    bool route = false;
    std::int32_t activity = 1; // 0: none
};

// The name is built from the GUID, so a test can compare names() with namesOf(). The three points
// share the recording time, which is also the modification date.
inline std::shared_ptr<VL_UserTrack> makeTrack(const Stored& s) {
    auto points = std::make_shared<VL_LocationList>();
    for (float lng : {6.86f, 6.87f, 6.88f})
        points->push_back(std::make_shared<VL_Location>(45.92f, lng, 1100.f, s.recorded));
    auto t = std::make_shared<VL_UserTrack>(points);
    t->GUID = s.guid;
    t->TrackName = "name " + s.guid;
    t->RecordDate = s.recorded;
    t->ModificationDate = s.recorded;
    t->IsRoute = s.route;
    // Cleared first, so that activity 0 really gives a track without one. Otherwise a bare type is
    // made that has its server id set here and nothing else.
    t->ActivityType = nullptr;
    if (s.activity != 0) {
        t->ActivityType = std::make_shared<VL_ActivityType>();
        t->ActivityType->serverID = s.activity;
    }
    return t;
}

// Used for the server's user and again for the login on the device, so the token and the id agree
// on both sides.
inline StandInAccount libraryAccount() {
    StandInAccount a;
    a.email = "ada@example.org";
    a.password = "analytical";
    a.username = "ada";
    a.id = 42;
    a.token = "S3cr3t-Token-Of-Ada";
    return a;
}

// One run of the map with its own data folder, track API and account; built per case.
class Library {
public:
    // `walk`: the simulated device's fixes, handed out by advance() (none: no position).
    explicit Library(std::vector<plat::SimFix> walk = {}) {
        auto& hosts = plat::HostSettings::shared();
        savedMain_ = hosts.host(plat::HostRole::Main);
        plat::setCredentialStore(store_);
        EXPECT_TRUE(hosts.setHost(plat::HostRole::Main, server.baseUrl()));
        server.addUser(libraryAccount());
        server.setNow(day(7, 1));
        plat::GeoLocationUtils::resetForTests();
        plat::LocationService::shared().resetForTests();
        if (!walk.empty()) {
            plat::GeoLocationUtils::setManualMode(true);
            // The walk is copied here because the location service below takes it by move; with
            // the two calls swapped this source would be empty.
            plat::GeoLocationUtils::setSource(walk);
            plat::LocationService::shared().setPermissionAnswer(plat::PermissionAnswer::Granted);
            plat::LocationService::shared().setPermissionGranted(true);
            plat::LocationService::shared().setSource(std::move(walk));
        }
        // The map's requests and the thumbnails go through this client, closed before the server stops.
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::setDefaultBackendFactory(
            [c = client.get()] { return std::make_shared<VL_HTTPRequestUtils::VL_WebRequestBackend>(*c); });
        // Both this setting and the backend factory hold a plain pointer to the client, so they
        // have to be undone before it is destroyed. They are set before the scene is built, so its
        // first requests already go this way.
        VL_LazyLoadedImage::setWebClient(client.get());
        run = std::make_unique<MapSceneRun>(harness, MapSceneRun::closedHost(), 800, 600);
        // The scene's run starts with empty preferences: the login comes after it.
        const StandInAccount a = libraryAccount();
        plat::Preferences::setString("email", a.email);
        plat::Preferences::setString("username", a.username);
        plat::Preferences::setString("id", a.id.dump());
        EXPECT_TRUE(store_->set(SorvinLoginRequests::kTokenKey, a.token).ok());
    }
    // The scene goes first, since its objects may still use the client. Then the two global uses
    // of the client are cleared, and after that the client itself is closed; the server, a member,
    // ends after this body.
    ~Library() {
        run.reset();
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::setDefaultBackendFactory({});
        VL_LazyLoadedImage::setWebClient(nullptr);
        client.reset();
        plat::GeoLocationUtils::resetForTests();
        plat::LocationService::shared().resetForTests();
        plat::HostSettings::shared().setHost(plat::HostRole::Main, savedMain_);
        plat::setCredentialStore(nullptr);
        plat::Preferences::resetForTests();
    }

    // Stores one track at a time and waits for its answer before the next. A failed assertion ends
    // this function but not the test that called it.
    void store(const std::vector<Stored>& tracks) {
        for (const Stored& s : tracks) {
            std::optional<PersistanceActionStatus> done;
            VL_UserTrackLocalPersistanceHandler().Create(makeTrack(s),
                                                         [&](PersistanceActionStatus st) { done = st; });
            ASSERT_TRUE(pump([&] { return done.has_value(); }));
            ASSERT_EQ(*done, PersistanceActionStatus::success) << s.guid;
        }
    }

    template <typename Pred>
    bool pump(Pred done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        // The condition is tested before the first frame, so one that already holds costs nothing.
        // While requests are open, the short wait below keeps the loop from spinning.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            run->frame();
            if (client->inFlight() > 0) client->waitForCompletion(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Frames of `dt` for `seconds` of the scene's clock, the device's fixes sent after each.
    void advance(double seconds, float dt = 0.1f) {
        // Adding 0.5 rounds to the nearest count: 1 second at 0.1f gives slightly less than 10,
        // which plain truncation would turn into 9 frames. At least one frame runs, even for 0
        // seconds.
        const int frames = std::max(1, static_cast<int>(seconds / dt + 0.5));
        for (int i = 0; i < frames; ++i) {
            harness.step(1, dt);
            plat::GeoLocationUtils::pump(plat::clock().realtimeSeconds());
            // Background work ends before the next frame, so its results do not depend on how fast
            // the machine is.
            plat::ThreadPool::shared().waitIdle();
            if (client->inFlight() > 0) client->waitForCompletion(std::chrono::milliseconds(2));
        }
    }
    bool loaded() {
        // True at once when neither load is running, so the list has to be opened before this is
        // called.
        return pump([&] { return !list().loadingLocalTracks && !list().loadingServerTracks; });
    }

    // These accessors use the instance without a check, so the scene's list service has to exist;
    // view() and overlay() can return null instead.
    VL_UserTrackListService& list() { return *VL_UserTrackListService::Instance(); }
    SorvinMapMainMenuCtrl& menu() { return *SorvinMapMainMenuCtrl::Instance(); }
    plat::SceneObject& panel() { return *list().ListPanel.get(); }
    plat::SceneObject& spinner() { return *list().listLoadingSpinner.get(); }
    plat::SceneObject* view() {
        auto* views = Vallora_AppViewManager::Instance();
        return views ? views->findLiveView("UserTracks") : nullptr;
    }

    // The rows in the panel's order (the spinner and rows being removed left out).
    std::vector<plat::SceneObject*> rows() {
        std::vector<plat::SceneObject*> out;
        for (std::size_t i = 0; i < panel().childCount(); ++i) {
            plat::SceneObject* c = panel().child(i);
            if (c != &spinner() && !c->destroyPending() && c->activeSelf()) out.push_back(c);
        }
        return out;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (plat::SceneObject* r : rows())
            out.push_back(r->getComponentInChildren<plat::ui::Text>(true)->text());
        return out;
    }
    // Gives the texts that names() should return for these GUIDs: "a" and "b" become "name a" and
    // "name b".
    static std::vector<std::string> namesOf(const std::vector<std::string>& guids) {
        std::vector<std::string> out;
        for (const auto& g : guids)
            out.push_back("name " + g);
        return out;
    }
    std::vector<KaltoMessageBox*> boxes() { return harness.world().findObjectsOfType<KaltoMessageBox>(); }
    ValloraLoadingMessage* overlay() { return list().loadingMessage.get(); }
    static void tap(plat::SceneObject& row) { row.getComponent<plat::ui::Button>()->onClick().invoke(); }

    const std::shared_ptr<plat::MemoryCredentialStore>& credentials() const { return store_; }

    // The order of these members matters: the proxy is built from the server's accounts, and the
    // thumbnails from the server and the proxy. Members are destroyed in reverse, so the data
    // folder goes last of this group.
    vtest::TempDataFolder folder;
    TrackApiServer server;
    vtest::WebLinkRoutes proxy{server.accounts()};
    vtest::TrackThumbnails thumbnails{server, proxy};
    std::unique_ptr<plat::WebClient> client = std::make_unique<plat::WebClient>();
    vtest::SceneHarness harness;
    std::unique_ptr<MapSceneRun> run;

private:
    // Although declared last, it exists before the constructor body runs, which installs it as the
    // credential store.
    std::shared_ptr<plat::MemoryCredentialStore> store_ = std::make_shared<plat::MemoryCredentialStore>();
    plat::HostAddress savedMain_;
};

} // namespace vtest
