// The track preview on the real map scene: the clip sphere, the shadow disc and the camera, the
// figures of short and long tracks, the panels, the local save with the sync to the loopback track
// API, the delete, sharing to the outbox and the GPX export.
#include "app/SorvinLoadingMessageDisplay.h"
#include "app/VL_UnitSystemConvertion.h"
#include "app/ValloraLoadingMessage.h"
#include "app/Vallora_AppViewManager.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/KaltoGeoBounds.h"
#include "engine/ui/KaltoMessageBox.h"
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMarker.h"
#include "platform/core/SceneObject.h"
#include "platform/device/CredentialStore.h"
#include "platform/device/FileExport.h"
#include "platform/device/GeoLocationUtils.h"
#include "platform/device/PhotoGallery.h"
#include "platform/device/ShareSheet.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "platform/render/Shader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/SorvinLoginRequests.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/services/TrackApiServer.h"
#include "tracks/SorvinUserTrackEditCtrl.h"
#include "tracks/TimeSpanText.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_AnimatedTrackDebug.h"
#include "tracks/VL_RouteFollowService.h"
#include "tracks/VL_TrackPreviewCtrl.h"
#include "tracks/VL_TrackPreviewService.h"
#include "tracks/VL_TrackRecorderService.h"
#include "tracks/VL_UserTrack.h"
#include "tracks/Vallora_TrackRecordStartCtrl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Every generated track starts here and runs due north, so a length in metres turns into latitude
// alone: one degree is about 111195 m, which makes 3000 m about 0.027 degrees.
constexpr double kLat = 45.9, kLng = 6.87;
constexpr double kMetresPerDegLat = 6371000.0 * 3.14159265358979 / 180.0;

// Spreads the points evenly over the span: latitude, altitude (1000 m rising to 1100 m) and time
// all follow the same fraction f. Latitudes are floats, which near 45.9 step by about 0.4 m, so
// lengths and radii computed from them need a tolerance of a metre or two. With zero points the
// list is empty.
std::shared_ptr<VL_UserTrack> trackOf(int points, double spanMetres, double durationSeconds) {
    auto list = std::make_shared<VL_LocationList>();
    const plat::DateTime start(2024, 6, 1, 8, 0, 0, 0, plat::DateTimeKind::Utc);
    for (int i = 0; i < points; ++i) {
        // A single point would divide 0 by 0 here, so it takes f = 0 and sits at the start
        // position and the start time.
        const double f = points > 1 ? static_cast<double>(i) / (points - 1) : 0.0;
        auto p =
            std::make_shared<VL_Location>(static_cast<float>(kLat + f * spanMetres / kMetresPerDegLat),
                                          static_cast<float>(kLng), 1000.f + 100.f * static_cast<float>(f));
        p->dateTime = start.addSeconds(f * durationSeconds);
        list->push_back(p);
    }
    auto t = std::make_shared<VL_UserTrack>(list);
    // The counter lives as long as the process, so two tracks with the same number of points still
    // get different GUIDs. The tests name local files and server entries by GUID, and a repeated
    // one would let one track pass for another.
    static int made = 0;
    t->GUID = "guid-" + std::to_string(points) + "-" + std::to_string(++made);
    return t;
}

// Binary mode keeps line ends as they are, so the result can be compared byte for byte with
// generated text. A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts the parents too: an object whose own switch is on but whose panel is hidden is not shown.
// An empty handle is not shown either.
bool shown(const plat::Handle<plat::SceneObject>& o) {
    return o.get() && o->activeInHierarchy();
}
// Unlike the overload for scene objects this reads only the label's own switch, so a label inside
// a hidden panel can still count as shown.
bool shown(const VL_TrackPreviewCtrl::TextRef& t) {
    return t.get() && t->sceneObject().activeSelf();
}
// A missing label yields a text that matches no expected figure, so the comparison fails with a
// readable message instead of dereferencing null.
std::string text(const VL_TrackPreviewCtrl::TextRef& t) {
    return t.get() ? t->text() : std::string("<none>");
}

// Runs the whole map scene against a loopback track server, with ada signed in. Tests open a track
// through the service, act through the controller and let frames run until the result is there.
// The folder is the first member and is therefore destroyed last, after the server and the scene
// harness.
struct TrackPreview : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::TrackApiServer server;
    std::shared_ptr<plat::MemoryCredentialStore> store = std::make_shared<plat::MemoryCredentialStore>();
    // Read while the fixture is constructed, before SetUp points the main host at the loopback
    // server; TearDown puts this value back.
    plat::HostAddress savedMain = plat::HostSettings::shared().host(plat::HostRole::Main);
    vtest::SceneHarness harness;
    std::unique_ptr<vtest::MapSceneRun> run;
    VL_TrackPreviewService* service = nullptr;
    VL_TrackPreviewCtrl* ctrl = nullptr;
    KaltoEarthCamera* camera = nullptr;

    // The id must agree with the "id" preference written in SetUp and with the UserID of 42 that
    // tests give to ada's own tracks, since ownership decides whether edit and delete are offered.
    static vtest::StandInAccount ada() {
        vtest::StandInAccount a;
        a.email = "ada@example.org";
        a.password = "analytical";
        a.username = "ada";
        a.id = 42;
        a.token = "S3cr3t-Token-Of-Ada";
        return a;
    }

    // The order matters: the credential store and the host are replaced before the scene is built,
    // and the account, preferences and token are in place before the first frame runs. A failed
    // assertion here keeps the test body from running.
    void SetUp() override {
        plat::setCredentialStore(store);
        ASSERT_TRUE(plat::HostSettings::shared().setHost(plat::HostRole::Main, server.baseUrl()));
        run = std::make_unique<vtest::MapSceneRun>(harness, vtest::MapSceneRun::closedHost());
        server.addUser(ada());
        plat::Preferences::setString("email", ada().email);
        plat::Preferences::setString("username", ada().username);
        plat::Preferences::setString("id", "42");
        ASSERT_TRUE(store->set(SorvinLoginRequests::kTokenKey, ada().token).ok());
        run->frame();
        service = VL_TrackPreviewService::Instance();
        ctrl = VL_TrackPreviewCtrl::Instance();
        camera = run->camera;
        ASSERT_NE(service, nullptr);
        ASSERT_NE(ctrl, nullptr);
        ASSERT_NE(camera, nullptr);
        ASSERT_TRUE(ctrl->StandardPanel.get()) << "the scene's own screen, not a bare controller";
    }
    // The frames run while the scene, the server and the store all still exist. The scene is then
    // destroyed before the shared host and credential store are restored, so it does not live on
    // with the restored settings.
    void TearDown() override {
        for (int i = 0; i < 4; ++i)
            run->frame();
        run.reset();
        plat::HostSettings::shared().setHost(plat::HostRole::Main, savedMain);
        plat::setCredentialStore(nullptr);
        // This callback is static and outlives the fixture. The delete test stores a lambda that
        // refers to one of its local variables, so leaving it set would let a later test write to
        // a dead stack frame.
        VL_TrackPreviewCtrl::reloadTrackList = nullptr;
    }

    template <typename Pred>
    bool pump(Pred done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        // The deadline is looked at only between frames, so one slow frame can overrun it. On
        // timeout the result is false and the caller's assertion reports it.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            run->frame();
        }
        return true;
    }
    // Returns once the figures are computed, so callers may read distances, durations and labels
    // at once. The assertion leaves only this helper when it fails; the calling test goes on.
    void open(std::shared_ptr<VL_UserTrack> t, bool save = false, bool standardAfterSave = false) {
        service->PreviewTrack(std::move(t), save, standardAfterSave, std::nullopt, false);
        ASSERT_TRUE(pump([this] { return service->statsReady(); }));
    }
    std::vector<KaltoMessageBox*> boxes() { return harness.world().findObjectsOfType<KaltoMessageBox>(); }
    // Invokes the click handler of the button at this position in the container, without
    // simulating pointer input. In the delete question 0 cancels and 1 confirms.
    static void press(KaltoMessageBox* box, std::size_t button) {
        box->ButtonsContainer->sceneObject()
            .child(button)
            ->getComponent<plat::ui::Button>()
            ->onClick()
            .invoke();
    }
};

// A 3000 m diagonal: radius 1500 m.
TEST_F(TrackPreview, ClipSphereDiscAndCameraFollowTheTracksBounds) {
    open(trackOf(30, 3000, 3600));
    KaltoLine* line = service->trackLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getColor().r, 1.f);
    EXPECT_EQ(line->getColor().g, 0.f);
    const auto bounds = line->getBounds();
    ASSERT_TRUE(bounds);
    EXPECT_NEAR(bounds->getRadius(), 1500.f, 2.f);
    // The clip distance is the track's radius plus a 500 m margin: 1500 + 500 = 2000. The exact
    // check ties it to the line's own bounds, and the next one, with a tolerance, ties it to the
    // length the test asked for.
    EXPECT_FLOAT_EQ(service->ClipingDistance, bounds->getRadius() + 500.f);
    EXPECT_NEAR(service->ClipingDistance, 2000.f, 2.f);
    EXPECT_FLOAT_EQ(service->center->altitude, bounds->getCenterAltitude());

    KaltoMarker* centre = service->centerMarker.get();
    ASSERT_NE(centre, nullptr);
    plat::SceneObject* disc = service->shadow.get();
    ASSERT_NE(disc, nullptr);
    EXPECT_TRUE(disc->activeInHierarchy());
    EXPECT_EQ(disc->transform().parent(), &centre->transform());
    const float r = service->ClipingDistance;
    // With r = 2000 the disc is scaled to 4000, the sphere's diameter, and moved 1000 along its
    // local z axis. Both are relative to the centre marker, which is its parent.
    EXPECT_EQ(disc->transform().localScale(), plat::Vector3(2 * r));
    EXPECT_EQ(disc->transform().localPosition(), plat::Vector3(0, 0, r / 2));

    EXPECT_EQ(camera->getCurrentCameraMode(), KaltoCameraMode::DampedFollow);
    // The camera distance follows the clip distance, not the raw radius: 2000 * 4.5 = 9000.
    EXPECT_NEAR(camera->getZoom(), r * 4.5f, 1.f);
    EXPECT_FLOAT_EQ(camera->getBearing(), 45.f);
    EXPECT_FLOAT_EQ(camera->getTilt(), -65.f);

    // The globals the terrain reads, and the disc turned against the camera's bearing.
    run->frame();
    EXPECT_FLOAT_EQ(plat::Shader::getGlobalFloat("_VL_EnableCliping"), 1.f);
    EXPECT_FLOAT_EQ(plat::Shader::getGlobalFloat("_VL_ClipDistance"), r);
    const plat::Vector4 clip = plat::Shader::getGlobalVector("_VL_ClipPosition");
    EXPECT_LT(glm::length(plat::Vector3(clip) - centre->transform().position()), 0.01f);
    EXPECT_EQ(clip.w, 0.f);
    // With the bearing at 45 this is 360 - 25 - 45 = 290 degrees about z. The bearing is read
    // after the frame, so the expected value uses the camera's current state.
    const plat::Quaternion expected =
        plat::angleAxis(360.f - 25.f - camera->getBearing(), plat::Vector3(0, 0, 1));
    // A quaternion and its negative describe the same rotation, so the dot product may come out
    // near 1 or near -1; the inner absolute value accepts both.
    EXPECT_LT(std::abs(std::abs(glm::dot(disc->transform().localRotation(), expected)) - 1.f), 1e-4f);

    // The view, and the map's own UI out of the way.
    auto* views = Vallora_AppViewManager::Instance();
    EXPECT_NE(views->findLiveView("TrackPreview"), nullptr);
    EXPECT_TRUE(views->findLiveView("TrackPreview")->activeSelf());
    EXPECT_FALSE(views->findLiveView("MapsCanvas")->activeSelf());

    // Closing restores the map.
    ctrl->quitPreview();
    run->frame();
    EXPECT_FALSE(service->previewEnabled);
    EXPECT_EQ(plat::Shader::getGlobalFloat("_VL_EnableCliping"), 0.f);
    EXPECT_EQ(service->trackLine(), nullptr);
    // The pointer taken while the preview was open is still used here, so closing has to hide the
    // disc and keep the object alive.
    EXPECT_FALSE(disc->activeSelf());
    EXPECT_EQ(camera->getCurrentCameraMode(), KaltoCameraMode::Free);
    EXPECT_TRUE(views->findLiveView("MapsCanvas")->activeSelf());
    EXPECT_FALSE(views->findLiveView("TrackPreview")->activeSelf());
}

// Short tracks (a one-point import) open without a crash and with the figures their length gives.
TEST_F(TrackPreview, TracksOfZeroOneAndTwoPoints) {
    // The clip and zoom columns are compared only for the one-point track. The rows with zero and
    // two points leave them at 0 because their branches check other figures.
    struct Case {
        int points;
        bool bounds;
        float clip;
        float zoom;
    };
    // One point has bounds with radius 0, which leaves just the margin: clip distance 0 + 500 =
    // 500 and zoom 500 * 4.5 = 2250.
    for (const Case c : {Case{0, false, 0, 0}, Case{1, true, 500, 2250}, Case{2, true, 0, 0}}) {
        SCOPED_TRACE(c.points);
        // Zoom and bearing start from values an opened preview would not choose, so for the empty
        // track, finding them unchanged proves that the camera was left alone.
        camera->setZoom(50000);
        camera->setBearing(10);
        run->frame();
        const float zoomBefore = camera->getZoom(), bearingBefore = camera->getBearing();
        open(trackOf(c.points, 1000, c.points > 1 ? 600 : 0));
        run->frame();
        EXPECT_TRUE(service->previewEnabled);
        // An empty track may have no line at all; that counts as having no bounds, the same as a
        // line that reports none.
        const auto bounds = service->trackLine() ? service->trackLine()->getBounds() : std::nullopt;
        EXPECT_EQ(bounds.has_value(), c.bounds);
        if (!c.bounds) {
            EXPECT_FLOAT_EQ(camera->getZoom(), zoomBefore);
            EXPECT_FLOAT_EQ(camera->getBearing(), bearingBefore);
            EXPECT_EQ(plat::Shader::getGlobalFloat("_VL_EnableCliping"), 0.f);
            EXPECT_FALSE(shown(service->shadow));
        } else if (c.points == 1) {
            EXPECT_FLOAT_EQ(service->ClipingDistance, c.clip);
            EXPECT_NEAR(camera->getZoom(), c.zoom, 1.f);
        } else {
            // Two points 1000 m apart give a radius of 500 m, and the margin makes the clip
            // distance 1000 m.
            EXPECT_NEAR(bounds->getRadius(), 500.f, 2.f);
            EXPECT_NEAR(service->ClipingDistance, 1000.f, 2.f);
        }
        if (c.points < 2) {
            EXPECT_EQ(service->totalDuration.ticks, 0);
            // No length over no time leaves the service's figure as NaN. The labels must still
            // show a plain zero, so the conversion to text has to deal with NaN.
            EXPECT_TRUE(std::isnan(service->averageSpeed)) << "the computer's 0 / 0";
            EXPECT_EQ(text(ctrl->averageSpeedDisplay), "0.00km/h");
            EXPECT_EQ(text(ctrl->totalDurationDisplay), "00:00:00");
            EXPECT_EQ(text(ctrl->averageElevationGainSpeedDisplay), "0m/h");
        }
        // The chart leaves out the last point: two points give one sample, one gives none. Adding
        // 1 on the left avoids subtracting from an unsigned zero for the empty track.
        EXPECT_TRUE(ctrl->chartPoints().size() + 1 == static_cast<std::size_t>(std::max(c.points, 1)));
        ctrl->quitPreview();
        run->frame();
    }
}

TEST_F(TrackPreview, DiscShowsTheDurationOnlyAboveAMinute) {
    // The limit is tested from both sides. The duration text is set in both cases and only its
    // visibility changes, which is why the text is checked for 59 seconds too.
    for (const auto& [seconds, durationShown] : {std::pair{59.0, false}, std::pair{61.0, true}}) {
        SCOPED_TRACE(seconds);
        open(trackOf(10, 2000, seconds));
        plat::ui::Text* duration = service->durationText.get();
        plat::ui::Text* distance = service->distanceText.get();
        ASSERT_TRUE(duration && distance);
        EXPECT_EQ(duration->sceneObject().activeSelf(), durationShown);
        EXPECT_EQ(duration->text(), timeSpanText(plat::TimeSpan::fromSeconds(seconds)));
        // The size is half a unit shared among the eight characters of a text such as 00:01:01,
        // which gives 0.0625.
        EXPECT_FLOAT_EQ(duration->fontSize(), 0.5f / 8.f);
        EXPECT_TRUE(distance->sceneObject().activeSelf());
        EXPECT_TRUE(shown(service->ValloraLogo));
        const std::string d = VL_TrackPreviewService::discDistanceText(service->totalDistance);
        EXPECT_EQ(distance->text(), d);
        // Longer texts get a smaller font so that the width stays about the same, and the offset
        // shrinks along with it. Six characters such as 2.00km give a size of 1/6 and a y of -1/3.
        EXPECT_FLOAT_EQ(distance->fontSize(), 1.f / static_cast<float>(d.size()));
        EXPECT_FLOAT_EQ(distance->rectTransform().localPosition().y, -2.f / static_cast<float>(d.size()));
        ctrl->quitPreview();
    }
}

TEST_F(TrackPreview, FiguresInTheUsersUnitsAndRoutesShowTheirEstimate) {
    EXPECT_EQ(VL_TrackPreviewService::discDistanceText(12345.f), "12.35km");
    auto track = trackOf(40, 3000, 3600);
    open(track);
    // Overwriting the computed total gives the labels a known figure: 12345 m is 12.345 km, shown
    // as 12.35. This works only because updateStatsDisplay reads the service's value again on each
    // call.
    service->totalDistance = 12345.f;
    ctrl->updateStatsDisplay();
    EXPECT_EQ(text(ctrl->distance1), "12.35 km");
    EXPECT_EQ(text(ctrl->distance3), "12.35 km");
    EXPECT_EQ(text(ctrl->totalDistanceDisplay), "12.35km");
    EXPECT_EQ(text(ctrl->duration2), "01:00:00");
    EXPECT_TRUE(shown(ctrl->duration1));
    EXPECT_TRUE(ctrl->eleSpeedContainer->activeSelf());

    VL_UnitSystemConvertion::setSystemOfMeasure(SystemOfMeasure::Imperial);
    ctrl->updateStatsDisplay();
    EXPECT_EQ(text(ctrl->distance1), "7.67 mi");
    // The unit system is shared state, so it goes back to metric before the remaining checks and
    // the tests that follow; 12345 m / 1609.344 had given 7.67 miles.
    VL_UnitSystemConvertion::setSystemOfMeasure(SystemOfMeasure::Metric);

    // The service holds this same track object, so the change takes effect without opening it
    // again. As a route it shows its estimate in place of the recorded hour, and the days come
    // first: 2.03:04:05.
    track->IsRoute = true;
    track->EstimatedDuration = plat::TimeSpan::fromSeconds(2 * 86400 + 3 * 3600 + 4 * 60 + 5);
    ctrl->updateStatsDisplay();
    EXPECT_EQ(text(ctrl->totalDurationDisplay), "2.03:04:05");
    EXPECT_FALSE(ctrl->eleSpeedContainer->activeSelf());
    for (const auto* d : {&ctrl->duration1, &ctrl->duration2, &ctrl->duration3})
        EXPECT_FALSE(shown(*d));

    // A fresh open resets the labels first.
    ctrl->resetDisplay();
    EXPECT_EQ(text(ctrl->maxAltDisplay), "...");
}

TEST_F(TrackPreview, EditAndDeleteOnlyForTheOwner) {
    // 42 is the signed-in account and 7 is someone else, so the same track differs only in its
    // owner between the two rounds.
    for (const int owner : {42, 7}) {
        auto t = trackOf(5, 500, 60);
        t->UserID = owner;
        open(t);
        EXPECT_EQ(shown(ctrl->editTrackBtn), owner == 42);
        EXPECT_EQ(shown(ctrl->deleteTrackBtn), owner == 42);
        ctrl->quitPreview();
    }
    auto t = trackOf(5, 500, 60);
    open(t);
    ctrl->editTrack();
    run->frame();
    auto* form = SorvinUserTrackEditCtrl::Instance();
    ASSERT_NE(form, nullptr);
    // Compares pointers: the form must edit the very object the preview shows, not a copy of it.
    EXPECT_EQ(form->track, t);
    EXPECT_FALSE(form->newTrack) << "an existing track is updated, not created";
    auto* views = Vallora_AppViewManager::Instance();
    ASSERT_NE(views->findLiveView(SorvinUserTrackEditCtrl::kViewName), nullptr);
    EXPECT_TRUE(views->findLiveView(SorvinUserTrackEditCtrl::kViewName)->activeInHierarchy());
}

TEST_F(TrackPreview, SavePanelStatesStoreAndSync) {
    struct Case {
        bool standardAfterSave;
        bool standardShown;
        bool saveShown;
    };
    // With standardAfterSave false the save panel stays in front; with true the standard panel
    // comes up at once. Both rounds store and upload the track.
    for (const Case c : {Case{false, false, true}, Case{true, true, false}}) {
        SCOPED_TRACE(c.standardAfterSave);
        auto t = trackOf(20, 1500, 900);
        // Starts as private so that the later check proves that opening with save turns it public.
        t->IsPublic = false;
        // The server keeps the first round's track, so each round waits for one more than it
        // found: 0 to 1, then 1 to 2. The newest entry is the last one.
        const std::size_t uploaded = server.tracks("ada").size();
        open(t, true, c.standardAfterSave);
        EXPECT_EQ(shown(ctrl->StandardPanel), c.standardShown);
        EXPECT_EQ(shown(ctrl->SaveTrackPanel), c.saveShown);
        EXPECT_TRUE(t->IsPublic);
        const fs::path metadata = folder.path() / "trackMetadata" / t->GUID;
        ASSERT_TRUE(pump([&] { return server.tracks("ada").size() == uploaded + 1; }));
        EXPECT_TRUE(fs::exists(metadata));
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(server.tracks("ada").back()["track_uid"], t->GUID);
        ctrl->quitPreview();
    }
}

TEST_F(TrackPreview, AFailedSaveSaysSoAndStillSyncs) {
    auto t = trackOf(20, 1500, 900);
    // A folder where the points file goes: the store cannot write the track.
    fs::create_directories(folder.path() / "trackData" / t->GUID / "blocker");
    open(t, true, false);
    ASSERT_TRUE(pump([&] { return !boxes().empty(); }));
    EXPECT_EQ(boxes().front()->messageZone->text(),
              plat::LocalizationManager::instance().getTranslation("recordresume/savefailed"));
    // The metadata must not be left behind when the points could not be written, or the local
    // store would list a track without its points.
    EXPECT_FALSE(fs::exists(folder.path() / "trackMetadata" / t->GUID));
    // Looks for the sync's request for ada's track list in the server's log. The upload itself is
    // no sign here, since this track never reached the local store.
    ASSERT_TRUE(pump([&] {
        for (const auto& r : server.http().requests())
            if (r.method == "GET" && r.path == vtest::TrackApiServer::listPath("ada")) return true;
        return false;
    })) << "the sync starts whatever the save gave";
    // A second failure while the box is open (the recorder's own store failed first) adds no box.
    service->SaveTrack();
    // A second box would need time to appear, so some frames pass before the count is taken.
    for (int i = 0; i < 10; ++i)
        run->frame();
    EXPECT_EQ(boxes().size(), 1u);
    // The spinner went away.
    auto* loading = SorvinLoadingMessageDisplay::Instance();
    // The entry has to exist, which shows that the spinner was registered. Gone then means either
    // an empty handle or an object that is switched off.
    auto it = loading->loadingMessages.find(SorvinLoadingMessageDisplay::kSpinnerFullScreen);
    ASSERT_NE(it, loading->loadingMessages.end());
    EXPECT_FALSE(it->second.get() && it->second->sceneObject().activeSelf());
}

TEST_F(TrackPreview, DeleteAsksThenRemovesServerAndLocalCopies) {
    // No GUID: nothing at all.
    auto nameless = trackOf(5, 500, 60);
    // The GUID names both the local files and the server's entry, so without one there is nothing
    // to delete and not even the question may appear.
    nameless->GUID.clear();
    open(nameless);
    ctrl->deleteTrack();
    EXPECT_TRUE(boxes().empty());
    ctrl->quitPreview();

    auto t = trackOf(20, 1500, 900);
    t->UserID = 42;
    open(t, true, true);
    // Waits for the upload, so that the deletion below has a server copy to remove as well as the
    // local files.
    ASSERT_TRUE(pump([&] { return server.track("ada", t->GUID).has_value(); }));
    ASSERT_TRUE(fs::exists(folder.path() / "trackMetadata" / t->GUID));
    // Empty means the callback has not run, which differs from having run with false. The wait
    // below relies on this, and the false checked after it asks for the list of tracks, not of
    // routes.
    std::optional<bool> reloaded;
    VL_TrackPreviewCtrl::reloadTrackList = [&](bool routes) { reloaded = routes; };

    // Cancel keeps everything.
    ctrl->deleteTrack();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().front()->messageZone->text(),
              plat::LocalizationManager::instance().getTranslation(VL_TrackPreviewCtrl::kDeleteTerm));
    press(boxes().front(), 0);
    run->frame();
    EXPECT_TRUE(service->previewEnabled);
    EXPECT_TRUE(server.track("ada", t->GUID).has_value());

    ctrl->deleteTrack();
    // Waits for exactly one box, so that one still closing after the cancel cannot be taken for
    // the new question.
    ASSERT_TRUE(pump([&] { return boxes().size() == 1; }));
    press(boxes().front(), 1);
    ASSERT_TRUE(pump([&] { return reloaded.has_value(); }));
    EXPECT_FALSE(*reloaded);
    EXPECT_FALSE(server.track("ada", t->GUID).has_value());
    EXPECT_FALSE(fs::exists(folder.path() / "trackMetadata" / t->GUID));
    EXPECT_FALSE(fs::exists(folder.path() / "trackData" / t->GUID));
    EXPECT_FALSE(service->previewEnabled);
}

TEST_F(TrackPreview, ReplayViewOnMapAndFollowLeaveThePreview) {
    auto t = trackOf(30, 3000, 3600);
    open(t);
    ctrl->replay();
    EXPECT_FALSE(service->previewEnabled);
    ASSERT_NE(VL_AnimatedTrackDebug::Instance(), nullptr);
    EXPECT_EQ(VL_AnimatedTrackDebug::Instance()->replayTrack, t);
    // The replay gets the track object itself, so no address to load it from is set.
    EXPECT_EQ(VL_AnimatedTrackDebug::Instance()->replayUrl, "");

    open(t);
    ctrl->viewTrack();
    EXPECT_FALSE(service->previewEnabled);
    EXPECT_EQ(service->trackLine(), nullptr) << "the red preview line goes";
    EXPECT_EQ(camera->getCurrentCameraMode(), KaltoCameraMode::Free);
    EXPECT_FLOAT_EQ(camera->getTilt(), -45.f);
    // The view centres on the middle of the track, 1500 m north of its start: 45.9 + 0.0135
    // degrees. The tolerance of 0.01 degrees is about 1.1 km.
    EXPECT_NEAR(camera->getLat(), kLat + 1500 / kMetresPerDegLat, 0.01);

    // Location settings are static, so they are reset before this part and again at the end;
    // otherwise manual mode would carry over into other tests.
    plat::GeoLocationUtils::resetForTests();
    plat::GeoLocationUtils::setManualMode(true);
    open(t);
    ctrl->followAsRoute();
    EXPECT_TRUE(service->previewEnabled) << "the picker comes first";
    auto* picker = Vallora_TrackRecordStartCtrl::Instance();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->hasAction());
    // Picking a sport runs the action that followAsRoute left with the picker. Only then does
    // recording start and the preview close.
    picker->pickSport(VL_ActivityTypeService::Instance()->getActivityTypeWithId(9));
    auto* recorder = VL_TrackRecorderService::Instance();
    EXPECT_TRUE(recorder->isRecording);
    // The followed track becomes the route, and its points must not be copied into the new
    // recording.
    EXPECT_TRUE(recorder->trackPoints->empty());
    EXPECT_EQ(VL_RouteFollowService::Instance()->route, t);
    EXPECT_FALSE(service->previewEnabled);
    recorder->stopRecord(false);
    plat::GeoLocationUtils::resetForTests();
}

TEST_F(TrackPreview, BackToListOpensTheListTheTrackCameFrom) {
    auto* views = Vallora_AppViewManager::Instance();
    // For a track of the fitness service the list's view is looked up by name; for an ordinary one
    // only the closing of the preview is checked.
    for (const bool fitness : {false, true}) {
        auto t = trackOf(5, 500, 60);
        t->isStrava = fitness;
        open(t);
        ctrl->backToList();
        EXPECT_FALSE(service->previewEnabled);
        if (fitness) {
            EXPECT_TRUE(views->findLiveView("Strava") && views->findLiveView("Strava")->activeSelf());
        }
    }
}

TEST_F(TrackPreview, ScreenshotCarriesTextAndLinkOnlyForPublicOwnTracks) {
    struct Case {
        bool isPublic;
        bool fitness;
        bool withLink;
    };
    // The link goes along only if the track is public and not from the fitness service. The case
    // with a link comes first, so the empty lists in the other two also show that nothing is
    // carried over from an earlier share.
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.isPublic << c.fitness);
        auto t = trackOf(5, 500, 60);
        t->IsPublic = c.isPublic;
        t->isStrava = c.fitness;
        open(t);
        ctrl->ShareScreenShotUsingShareSheet();
        // The panel is hidden as soon as the call returns and comes back when sharing is done, so
        // its return marks the end of the capture.
        EXPECT_FALSE(shown(ctrl->StandardPanel));
        ASSERT_TRUE(pump([&] { return shown(ctrl->StandardPanel); }));
        ASSERT_NE(ctrl->shareSheet, nullptr);
        const auto& texts = ctrl->shareSheet->texts();
        const auto& urls = ctrl->shareSheet->urls();
        if (c.withLink) {
            EXPECT_EQ(texts, std::vector<std::string>{VL_TrackPreviewCtrl::kShareText});
            EXPECT_EQ(urls, std::vector<std::string>{server.baseUrl() + "/ada/tracks/" + t->GUID});
        } else {
            EXPECT_TRUE(texts.empty());
            EXPECT_TRUE(urls.empty());
        }
        ctrl->quitPreview();
    }
}

TEST_F(TrackPreview, ShareLinkWritesThePublicPageToTheOutbox) {
    auto t = trackOf(5, 500, 60);
    open(t);
    ctrl->share();
    ASSERT_TRUE(pump([&] { return shown(ctrl->SharePanel); }));
    EXPECT_TRUE(shown(ctrl->Background));
    ctrl->shareLink();
    ASSERT_TRUE(pump([&] { return shown(ctrl->StandardPanel); }));
    ASSERT_FALSE(ctrl->shareSheet->written().empty());
    const std::string written = readFile(ctrl->shareSheet->written().front());
    // Searches for the address instead of comparing the whole file, so the outbox may write other
    // text around it.
    EXPECT_NE(written.find(server.baseUrl() + "/ada/tracks/" + t->GUID), std::string::npos) << written;
}

// Sharing that fails (a sheet or gallery that answers an error) comes back to the standard view.
TEST_F(TrackPreview, FailedSharingReturnsToTheStandardView) {
    auto t = trackOf(5, 500, 60);
    t->IsPublic = true;
    open(t);
    struct Case {
        const char* name;
        std::function<void(VL_TrackPreviewCtrl&)> action;
        bool failSheet, failGallery;
    };
    // The failures of the first three cases are injected. The last needs none: without a GPU the
    // map picture cannot be made.
    const std::vector<Case> cases{
        {"link", [](VL_TrackPreviewCtrl& c) { c.shareLink(); }, true, false},
        {"screenshot", [](VL_TrackPreviewCtrl& c) { c.ShareScreenShotUsingShareSheet(); }, true, false},
        {"gallery", [](VL_TrackPreviewCtrl& c) { c.SharePhoto(); }, false, true},
        {"map picture without a GPU", [](VL_TrackPreviewCtrl& c) { c.ShareMapPreview(); }, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::ShareSheet::setFailureInjected(c.failSheet);
        plat::PhotoGallery::setFailureInjected(c.failGallery);
        ctrl->share();
        ASSERT_TRUE(pump([&] { return shown(ctrl->SharePanel); }));
        c.action(*ctrl);
        ASSERT_TRUE(pump([&] { return shown(ctrl->StandardPanel) && !shown(ctrl->SharePanel); }));
        // The panels are already right at this point; the extra frames would reveal a late
        // callback that hides the standard panel again.
        for (int i = 0; i < 8; ++i)
            run->frame();
        EXPECT_TRUE(shown(ctrl->StandardPanel));
    }
    // Both switches are static and would make sharing fail in later tests if they stayed on.
    plat::ShareSheet::setFailureInjected(false);
    plat::PhotoGallery::setFailureInjected(false);
    // A missing folder and an empty one are both accepted, since a failed share need not have
    // created it.
    EXPECT_FALSE(fs::exists(plat::ShareSheet::outboxFolder()) &&
                 !fs::is_empty(plat::ShareSheet::outboxFolder()));
}

TEST_F(TrackPreview, GpxExportLeavesItsFileInTheCacheAndFreesTheSpinner) {
    auto t = trackOf(12, 800, 300);
    open(t);
    auto* loading = SorvinLoadingMessageDisplay::Instance();
    // Reads the loading display afresh on each call. No entry, an empty handle and a switched-off
    // object all count as not shown.
    auto spinnerShown = [loading] {
        auto it = loading->loadingMessages.find(SorvinLoadingMessageDisplay::kSpinnerFullScreen);
        return it != loading->loadingMessages.end() && it->second.get() &&
               it->second->sceneObject().activeSelf();
    };
    const fs::path chosen = folder.path() / "chosen.gpx";
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        // Removes the copy that a successful round leaves, so that finding no file after the
        // failing round means something.
        fs::remove(chosen);
        plat::FileExport::setChooser([&](const fs::path&) { return std::optional<fs::path>(chosen); });
        plat::FileExport::setFailureInjected(fails);
        ctrl->exportGPX();
        EXPECT_TRUE(spinnerShown());
        const fs::path expected = folder.path() / "cache" / ("vallora_" + t->GUID + ".gpx");
        // Both rounds export to the same path, so the path alone could not tell that the second
        // export has ended; the spinner has to be gone as well.
        ASSERT_TRUE(pump([&] { return ctrl->lastExportFile() == expected && !spinnerShown(); }));
        EXPECT_EQ(readFile(expected), t->toGPX());
        // The cache file is written in both rounds. An injected failure stops only the copy to the
        // place the user chose.
        EXPECT_EQ(fs::exists(chosen), !fails);
        if (!fails) {
            EXPECT_EQ(readFile(chosen), t->toGPX());
        }
        // Any other screen can show the spinner again.
        auto again = loading->displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "again");
        ASSERT_TRUE(again.get());
        EXPECT_TRUE(again->sceneObject().activeSelf());
        // Hides the spinner again so that the next round starts without one; otherwise its first
        // check would pass without the export showing anything.
        again->Hide();
    }
    plat::FileExport::setChooser(nullptr);
    plat::FileExport::setFailureInjected(false);
}

// The GUID becomes part of a file name, so one that is empty, has a separator or climbs with dots
// gives no path at all instead of a cleaned-up one. A plain 3f2a-11 gives
// cache/vallora_3f2a-11.gpx.
TEST(TrackPreviewExport, TheFileNameNeverLeavesTheCacheFolder) {
    vtest::TempDataFolder folder;
    struct Case {
        const char* guid;
        bool ok;
    };
    for (const Case c : {Case{"3f2a-11", true}, Case{"../../evil", false}, Case{"a/b", false},
                         Case{"..", false}, Case{"", false}}) {
        SCOPED_TRACE(c.guid);
        auto p = VL_TrackPreviewCtrl::gpxExportPath(c.guid);
        ASSERT_EQ(static_cast<bool>(p), c.ok);
        if (c.ok) {
            EXPECT_EQ(*p, folder.path() / "cache" / (std::string("vallora_") + c.guid + ".gpx"));
        }
    }
}

// Days appear only when there are some, set off by a dot: 86400 + 7200 + 180 + 4 seconds is
// 1.02:03:04. A fraction always takes seven digits, and a minus sign precedes the whole text.
TEST(TrackPreviewText, DurationsInTheConstantForm) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{61, "00:01:01"},
                         Case{86400 + 2 * 3600 + 3 * 60 + 4, "1.02:03:04"}, Case{0.5, "00:00:00.5000000"},
                         Case{-90, "-00:01:30"}}) {
        EXPECT_EQ(timeSpanText(plat::TimeSpan::fromSeconds(c.seconds)), c.text) << c.seconds;
    }
    // This is the case behind the average speed of a track with one point, where 0 / 0 has to read
    // as zero.
    EXPECT_EQ(figureText(std::nanf(""), 2), "0.00");
    EXPECT_EQ(figureText(12.345f, 2), "12.35");
}

// Up to 500 points each one but the last is taken; beyond that the step grows. With 1000 points
// the step is 2, giving indices 0 to 998 in 500 samples; 1001 points give the same, as index 1000
// is the last and is left out.
TEST(TrackPreviewChart, ProfileSamplesAtMostFiveHundredPointsAndSkipsTheLast) {
    struct Case {
        int points;
        std::size_t samples;
        float lastX;
    };
    for (const Case c :
         {Case{1, 0, 0}, Case{3, 2, 1}, Case{499, 498, 497}, Case{1000, 500, 998}, Case{1001, 500, 998}}) {
        SCOPED_TRACE(c.points);
        VL_LocationList list;
        for (int i = 0; i < c.points; ++i)
            list.push_back(std::make_shared<VL_Location>(45.f, 6.f, static_cast<float>(i)));
        const auto profile = VL_TrackPreviewCtrl::altitudeProfile(list);
        ASSERT_EQ(profile.size(), c.samples);
        if (!profile.empty()) {
            // Each altitude equals its index, so x and y agreeing shows that x is the position in
            // the full list, 998 and not 499, and that the height comes from that same point.
            EXPECT_EQ(profile.back().x, c.lastX);
            EXPECT_EQ(profile.back().y, c.lastX);
        }
    }
}

} // namespace
