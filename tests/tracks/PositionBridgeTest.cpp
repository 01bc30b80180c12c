// The geolocation service on the real map scene, fed by the simulated native library and the
// simulated engine location service.
#include "tests/tracks/RecordingFixture.h"

#include "engine/geo/VL_Location.h"
#include "platform/core/Log.h"
#include "tracks/KaltoGeolocationPlugin.h"
#include "tracks/KaltoGeolocationService.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using plat::GeoLocationUtils;
using plat::LocationService;
using vtest::RecordingOptions;
using vtest::RecordingScene;

// The two lists run in parallel: the listener appends one entry to both for a fix, so
// background[i] is the flag that came with fixes[i].
struct Received {
    std::vector<std::shared_ptr<VL_Location>> fixes;
    std::vector<bool> background;
};

Received& listen(KaltoGeolocationService& geo) {
    // Static storage lets the listener use it without a capture and keeps it valid after the test
    // body has ended. It is one object for the whole program, so a later call empties the lists an
    // earlier caller still refers to. Call it once per scene, or a second listener would be added
    // beside the first.
    static Received r;
    r = {};
    geo.addEventListener([](std::shared_ptr<VL_Location> f, bool bg) {
        r.fixes.push_back(std::move(f));
        r.background.push_back(bg);
    });
    return r;
}

// Counts exact names over the whole call log, so expectations are running totals: the second
// native record in one scene is expected as 2, not as 1.
std::size_t countCalls(const std::string& name) {
    const auto calls = GeoLocationUtils::calls();
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name));
}

TEST(PositionBridge, FirstUseAsksNothingAtCreation) {
    RecordingOptions o;
    o.firstUse = 1;
    o.permissionGranted = false;
    RecordingScene scene(o);
    // Two seconds of frames give a delayed request time to show itself, so the zero below covers
    // start-up as well as creation. The activity is still handed to the library once, without any
    // permission.
    scene.advance(2);
    EXPECT_EQ(LocationService::shared().permissionRequests(), 0);
    EXPECT_FALSE(LocationService::shared().isRunning());
    EXPECT_EQ(countCalls("receiveActivityInstance"), 1u);
}

TEST(PositionBridge, PermissionAnswers) {
    struct Case {
        plat::PermissionAnswer answer;
        // The two flags differ only for a plain denial: the caller's callback still runs although
        // the location service stays off. With "don't ask again" neither happens.
        bool running, callbackRuns;
    };
    for (const Case c : {Case{plat::PermissionAnswer::Granted, true, true},
                         Case{plat::PermissionAnswer::Denied, false, true},
                         Case{plat::PermissionAnswer::DeniedDontAskAgain, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        RecordingOptions o;
        o.firstUse = 1; // the tutorial asks, here the test
        o.permissionGranted = false;
        o.permission = c.answer;
        RecordingScene scene(o);
        vtest::LogCapture log;
        bool called = false;
        // No frame is stepped between this call and the checks after it, so the simulated answer
        // has to take effect before startGeolocation returns.
        KaltoGeolocationService::Instance()->startGeolocation([&] { called = true; });
        EXPECT_EQ(LocationService::shared().isRunning(), c.running);
        EXPECT_EQ(called, c.callbackRuns);
        // Both kinds of denial must log this line, and a grant must not, hence the comparison with
        // !running.
        EXPECT_EQ(log.contains("Permission Denied: android.permission.ACCESS_FINE_LOCATION"), !c.running);
        // Denied: no fix arrives until a recording starts the native service.
        Received& got = listen(*KaltoGeolocationService::Instance());
        scene.advance(3);
        EXPECT_EQ(got.fixes.empty(), !c.running);
    }
}

// A walk due north keeps its longitude: the poll takes a reading as new when its latitude OR its
// longitude moved (replacing the rule that both must differ, which never publishes such a walk).
TEST(PositionBridge, PollPublishesAWalkDueNorth) {
    // The default options grant the permission and store no first use, so the service polls
    // without the test starting it.
    RecordingScene scene;
    Received& got = listen(*KaltoGeolocationService::Instance());
    // At one reading a second, about five seconds yield at least four fixes, with room for the
    // first poll and for where the frames fall.
    scene.advance(5.05);
    ASSERT_GE(got.fixes.size(), 4u);
    for (std::size_t i = 1; i < got.fixes.size(); ++i) {
        // Strictly greater, so a reading published twice in a row would fail here. The longitude
        // is compared exactly because the walk never changes it.
        EXPECT_GT(got.fixes[i]->lat, got.fixes[i - 1]->lat);
        EXPECT_EQ(got.fixes[i]->lng, got.fixes[0]->lng);
        EXPECT_FALSE(got.background[i]);
    }
    // The same reading again is no new fix.
    const std::size_t n = got.fixes.size();
    // An empty source supplies no further readings, while the frames below keep running. The count
    // must then stay exactly where it was.
    LocationService::shared().setSource({});
    scene.advance(2);
    EXPECT_EQ(got.fixes.size(), n);
}

TEST(PositionBridge, NativeRecordStartsHalfASecondAfterTheService) {
    RecordingScene scene;
    KaltoGeolocationService* geo = KaltoGeolocationService::Instance();
    geo->startTrackRecord();
    // The flag and the startService call are checked before any frame runs: only the native record
    // waits for its delay.
    EXPECT_TRUE(geo->backgroundLocServiceStarted);
    // The engine's own location service is expected to be off once the native service has been
    // started, so the two do not feed fixes side by side.
    EXPECT_FALSE(LocationService::shared().isRunning());
    EXPECT_EQ(countCalls("startService"), 1u);
    EXPECT_EQ(countCalls("startTrackRecord"), 0u);
    // Four frames of 0.1 s end at 0.4 s, short of the 0.5 s delay. The two frames of the next
    // advance reach 0.6 s and pass it.
    scene.advance(0.4);
    EXPECT_EQ(countCalls("startTrackRecord"), 0u);
    scene.advance(0.2);
    EXPECT_EQ(countCalls("startTrackRecord"), 1u);
    // Twice: the service once, the native record twice, each 0.5 s after its request.
    geo->startTrackRecord();
    // The total is still 1 at this point, which shows that the delay also applies when the service
    // is already up.
    scene.advance(0.4);
    EXPECT_EQ(countCalls("startTrackRecord"), 1u);
    scene.advance(0.2);
    EXPECT_EQ(countCalls("startTrackRecord"), 2u);
    EXPECT_EQ(countCalls("startService"), 1u);
}

TEST(PositionBridge, FixesKeepComingAfterARecordStops) {
    RecordingScene scene;
    KaltoGeolocationService* geo = KaltoGeolocationService::Instance();
    Received& got = listen(*geo);
    geo->startTrackRecord();
    // Long enough to cover the 0.5 s start delay and still record at least two fixes at one a
    // second.
    scene.advance(3);
    geo->stopTrackRecord();
    // Counts line ends in the file after the stop. The test later requires at least two, since an
    // unchanged count would prove nothing if no line had ever been written.
    const std::size_t lines = RecordingScene::lineCount(scene.readTempTrack());
    const std::size_t before = got.fixes.size();
    scene.advance(3);
    // Three seconds bring about three fixes, but one sent after a frame arrives only in the next,
    // so two are demanded.
    EXPECT_GE(got.fixes.size(), before + 2);
    EXPECT_EQ(RecordingScene::lineCount(scene.readTempTrack()), lines); // nothing more written
    // The fix of the message is the file's line.
    ASSERT_GE(lines, 2u);
}

TEST(PositionBridge, MessagesFromTheNativeLibrary) {
    RecordingScene scene;
    KaltoGeolocationService* geo = KaltoGeolocationService::Instance();
    {
        vtest::LogCapture log;
        geo->requestCameraFov(1);
        // The answer comes back as an engine message, so a frame has to pass before the values can
        // be read.
        scene.advance(0.1);
        EXPECT_FLOAT_EQ(geo->verticalCameraFov, 48.5f);
        EXPECT_TRUE(log.contains("vertical fov : 48.5"));
        EXPECT_FLOAT_EQ(geo->horizontalCameraFov, 60.f);
    }
    // A text that is no number leaves the value.
    scene.harness.world().postMessage(KaltoGeolocationService::kMessageReceiver, "handleVerticalCameraFov",
                                      "wide");
    scene.advance(0.1);
    EXPECT_FLOAT_EQ(geo->verticalCameraFov, 48.5f);

    Received& got = listen(*geo);
    // In order: no dateTime at all, a dateTime that is no date, and a text that is not JSON. They
    // are posted ahead of the valid message and handled in the same advance, so a count of exactly
    // one shows that they are dropped and do not block what follows.
    const char* const bad[] = {
        R"({"lat":1,"lng":2,"altitude":3,"bearing":0,"vertical_accuracy":1,"horizontal_accuracy":1})",
        R"({"lat":1,"lng":2,"altitude":3,"bearing":0,"vertical_accuracy":1,"horizontal_accuracy":1,"dateTime":"soon"})",
        "not json"};
    for (const char* text : bad)
        scene.harness.world().postMessage(KaltoGeolocationService::kMessageReceiver, "geolocationChanged",
                                          text);
    scene.harness.world().postMessage(
        KaltoGeolocationService::kMessageReceiver, "geolocationChanged",
        R"({"lat":45.5,"lng":6.5,"altitude":1200,"bearing":90,"vertical_accuracy":3,"horizontal_accuracy":4,"dateTime":"2024-06-01T08:00:00Z"})");
    scene.advance(0.1);
    ASSERT_EQ(got.fixes.size(), 1u);
    EXPECT_FLOAT_EQ(got.fixes[0]->bearing, 90.f);
    // The message has no field for the background state, and the listener then receives false.
    EXPECT_FALSE(got.background[0]);

    // The battery box: "Ok" closes, the second button opens the settings.
    GeoLocationUtils::postDebugMessage("batteryOptimisationSettingsNeedChange");
    scene.advance(0.1);
    auto boxes = scene.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    const auto labels = RecordingScene::buttonLabels(boxes[0]);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0], "Ok");
    // Buttons are numbered from 0 in the row's child order, the order in which buttonLabels reads
    // them, so 1 is the button after "Ok".
    RecordingScene::press(boxes[0], 1);
    EXPECT_EQ(countCalls("openPowerModeSettings"), 1u);
}

TEST(PositionBridge, LiveTrackingArgumentsInOrderAndNoSecretsInTheLog) {
    RecordingScene scene;
    vtest::LogCapture log;
    // Several neighbouring arguments share a type, so two swapped ones would still compile. The
    // values all differ, for instance 10 for the activity and 30 for the delay, so a swap shows in
    // the checks.
    KaltoGeolocationService::Instance()->GeolocationPlugin()->startLiveTracking(
        true, 10, "guid-1", "ada@example.org", "tok-secret-123", "https://live.example/x", 30);
    const auto args = GeoLocationUtils::lastLiveTracking();
    EXPECT_TRUE(args.isPublic);
    EXPECT_EQ(args.activityTypeID, 10);
    EXPECT_EQ(args.guid, "guid-1");
    EXPECT_EQ(args.userEmail, "ada@example.org");
    EXPECT_EQ(args.userToken, "tok-secret-123");
    EXPECT_EQ(args.liveTrackingUrl, "https://live.example/x");
    EXPECT_EQ(args.livetrackDelay, 30);
    // Shows that the call was really logged. Without it the loop below would also pass on an empty
    // log.
    EXPECT_TRUE(log.contains("startLiveTracking"));
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("tok-secret-123"), std::string::npos) << line;
        EXPECT_EQ(line.find("ada@example.org"), std::string::npos) << line;
    }
}

TEST(PositionBridge, PauseAndResumeFollowTheSource) {
    RecordingScene scene;
    plat::World& w = scene.harness.world();
    w.setPaused(true);
    EXPECT_FALSE(LocationService::shared().isRunning());
    w.setPaused(false);
    EXPECT_TRUE(LocationService::shared().isRunning());
    // From here the native service supplies the fixes, so a pause is reported to the library as
    // going to the background.
    KaltoGeolocationService::Instance()->startBackgroundLocationService();
    w.setPaused(true);
    EXPECT_TRUE(GeoLocationUtils::inBackground());
    w.setPaused(false);
    EXPECT_FALSE(GeoLocationUtils::inBackground());
    // There were two pauses and two resumes but only one call of each kind: the round before the
    // background service started must not reach the library.
    EXPECT_EQ(countCalls("appPaused"), 1u);
    EXPECT_EQ(countCalls("appResumed"), 1u);
}

TEST(PositionBridge, QuitLogsTheRunTime) {
    RecordingScene scene;
    scene.advance(2);
    vtest::LogCapture log;
    scene.harness.world().quit();
    // The text is matched in two pieces because the fraction may vary: "2." accepts a run time
    // from 2 up to just under 3 seconds.
    bool found = false;
    for (const std::string& line : log.lines())
        found = found || (line.find("VALLORA  - Application ending after 2.") != std::string::npos &&
                          line.find(" seconds") != std::string::npos);
    EXPECT_TRUE(found);
}

TEST(PositionBridge, DisabledForDebugDoesNothing) {
    // This test builds its own harness instead of a RecordingScene, so it has to clear the
    // library's call log itself.
    GeoLocationUtils::resetForTests();
    vtest::SceneHarness h;
    plat::SceneObject* obj = plat::SceneObject::create(KaltoGeolocationService::kMessageReceiver);
    auto* geo = obj->addComponent<KaltoGeolocationService>();
    // Has to be set before the first frame, because the checks after the three frames expect no
    // plugin and no library call.
    geo->disableForDebug = true;
    h.step(3);
    EXPECT_EQ(geo->GeolocationPlugin(), nullptr);
    EXPECT_TRUE(GeoLocationUtils::calls().empty());
    h.world().setPaused(true); // no plugin: nothing happens
    EXPECT_TRUE(GeoLocationUtils::calls().empty());
}

} // namespace
