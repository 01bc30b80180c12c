// The track recorder and its recovery on the real map scene, with the simulated native library
// writing the recording file.
#include "tests/tracks/RecordingFixture.h"

#include "engine/geo/VL_Location.h"
#include "layers/features/ConstantThicknessLineRenderer.h"
#include "layers/features/KaltoLine.h"
#include "tracks/KaltoGeolocationService.h"
#include "tracks/LiveDataDisplayService.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_RouteFollowService.h"
#include "tracks/VL_TempTrackFile.h"
#include "tracks/VL_TrackPreviewService.h"
#include "tracks/VL_TrackRecorderService.h"
#include "tracks/VL_UserTrackLiveStatsComputer.h"
#include "tracks/Vallora_TrackRecordStartCtrl.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using plat::GeoLocationUtils;
using vtest::RecordingOptions;
using vtest::RecordingScene;

// Counts the points the renderer holds for the recorder's line. A missing line or renderer counts
// as 0, which matters because stopRecord releases the line.
std::size_t drawn(const VL_TrackRecorderService& r) {
    const KaltoLine* l = r.line.get();
    return l && l->lineRenderer ? l->lineRenderer->pointCount() : 0;
}

// A missing service or canvas reads as not shown, so the checks before a start and after a stop
// need no null tests of their own.
bool dashboardShown() {
    LiveDataDisplayService* d = LiveDataDisplayService::Instance();
    return d && d->canvas && d->canvas->activeSelf();
}

// Builds the text of a recording file, one fix per line with seven fields, each fix 0.0001 degrees
// further north and one second later than the one before. The index is written straight into the
// seconds field, so n must stay at 60 or below for the times to be valid.
std::string lines(int n, float lat0 = 45.9f) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += plat::fixedText(lat0 + 0.0001f * static_cast<float>(i), 5) +
               ",6.87,1000,0,3,4,2024-06-01T08:00:" + (i < 10 ? "0" : "") + std::to_string(i) + "Z\n";
    return out;
}

TEST(TrackRecorder, StartFromTheMenuGrowsTheRedLineAndShowsTheDashboard) {
    RecordingScene scene;
    VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
    EXPECT_FALSE(dashboardShown());
    auto* activities = VL_ActivityTypeService::Instance();
    ASSERT_NE(activities, nullptr);
    auto chosen = activities->getActivityTypeWithId(9);
    VL_TrackRecorderSeams::pickActivity = [chosen](auto callback) { callback(chosen); };
    rec->toggleTrackRecord();
    EXPECT_TRUE(rec->isRecording);
    EXPECT_TRUE(dashboardShown());
    EXPECT_EQ(plat::Preferences::getInt(VL_TrackRecorderService::kLastActivityPref), 9);
    ASSERT_NE(rec->line.get(), nullptr);
    EXPECT_EQ(rec->line->getColor().r, 1.f);
    EXPECT_EQ(rec->line->getColor().g, 0.f);
    scene.advance(1);
    // The baseline is taken after one second, so the next check measures growth and not the
    // absolute count. Ten more seconds must add at least 8 points, which leaves room for two late
    // fixes.
    const std::size_t first = drawn(*rec);
    scene.advance(10);
    EXPECT_GE(drawn(*rec), first + 8);
    EXPECT_EQ(rec->trackPoints->size(), drawn(*rec));
    EXPECT_GT(rec->statsComputer->getTotalDistance(), 10.f);
    // The file holds what the recorder holds (less the fixes before the native start).
    EXPECT_GE(RecordingScene::lineCount(scene.readTempTrack()) + 2, rec->trackPoints->size());
    // One second plus ten seconds were advanced, hence 11.
    EXPECT_NEAR(rec->ElapsedTime().totalSeconds(), 11, 0.2);
}

// The map scene's own picker and preview, without stand-ins.
TEST(TrackRecorder, TheScenesPickerStartsTheRecordAndThePreviewGetsIt) {
    RecordingScene scene;
    // Clearing this seam sends the finished track to the scene's own preview service, whose
    // lastPreview is read at the end of the test.
    VL_TrackRecorderSeams::openTrackPreview = nullptr;
    VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
    rec->toggleTrackRecord();
    Vallora_TrackRecordStartCtrl* picker = Vallora_TrackRecordStartCtrl::Instance();
    ASSERT_NE(picker, nullptr);
    // The toggle only arms the picker with an action; recording begins when pickSport runs it.
    // That is why isRecording is still false here and true right after the pick.
    EXPECT_TRUE(picker->hasAction());
    EXPECT_FALSE(rec->isRecording);
    picker->pickSport(VL_ActivityTypeService::Instance()->getActivityTypeWithId(9));
    ASSERT_TRUE(rec->isRecording);
    EXPECT_EQ(rec->currentActivityType->ServerID(), 9);
    scene.advance(5);
    rec->toggleTrackRecord(); // stops with save
    scene.advance(0.2);
    VL_TrackPreviewService* preview = VL_TrackPreviewService::Instance();
    ASSERT_TRUE(preview->lastPreview().has_value());
    EXPECT_TRUE(preview->lastPreview()->saveTrack);
    EXPECT_FALSE(preview->lastPreview()->showStandardViewAfterSaving);
    EXPECT_GE(preview->lastPreview()->trackData->TrackPoints->size(), 4u);
    EXPECT_EQ(preview->lastPreview()->trackData->ActivityType->ServerID(), 9);
}

// Checks both sides of the limit: a record of 2 points is dropped without preview, save or sync,
// while one of 3 points gets one of each. Stopping clears the line, the dashboard and the live
// display in both cases.
TEST(TrackRecorder, StopSavesOnlyAboveTwoPoints) {
    for (int fixes : {2, 3}) {
        SCOPED_TRACE(fixes);
        RecordingOptions o;
        // The walk yields one fix more than its argument, so northWalk(1) gives 2 points and
        // northWalk(2) gives 3.
        o.source = vtest::northWalk(fixes - 1);
        RecordingScene scene(o);
        VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
        rec->startNewRecord(nullptr, nullptr);
        // Five seconds outlast the short walk, so the number of points is exact and not a matter
        // of timing.
        scene.advance(5);
        ASSERT_EQ(rec->trackPoints->size(), static_cast<std::size_t>(fixes));
        rec->stopRecord(true);
        scene.advance(0.2);
        EXPECT_FALSE(rec->isRecording);
        EXPECT_EQ(rec->line.get(), nullptr);
        EXPECT_FALSE(dashboardShown());
        EXPECT_EQ(scene.liveStops, 1);
        EXPECT_EQ(scene.previews.size(), fixes > 2 ? 1u : 0u);
        EXPECT_EQ(scene.saved.size(), fixes > 2 ? 1u : 0u);
        EXPECT_EQ(scene.syncs, fixes > 2 ? 1 : 0);
        // Holds for the dropped record too: a file left behind would bring up the resume box at
        // the next start.
        EXPECT_TRUE(vl_temptrack::pendingRecordFile(scene.tempTrackPath()).empty());
        if (fixes > 2) {
            EXPECT_EQ(scene.previews[0]->TrackPoints->size(), 3u);
        }
    }
}

// Without a stand-in the device's own track store saves the record; then the file goes.
TEST(TrackRecorder, TheDeviceStoreSavesTheFinishedRecord) {
    RecordingScene scene;
    VL_TrackRecorderSeams::saveLocalTrack = nullptr;
    VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
    rec->startNewRecord(nullptr, nullptr);
    scene.advance(6);
    rec->stopRecord(true);
    // Polls for the preview in steps of 0.1 s, for 2 s at most, because the device store may need
    // several frames. If the preview does not come, the size check below ends the test before
    // previews[0] is read.
    for (int i = 0; i < 20 && scene.previews.empty(); ++i)
        scene.advance(0.1);
    ASSERT_EQ(scene.previews.size(), 1u);
    const std::string guid = scene.previews[0]->GUID;
    // The GUID becomes a file name in both folders below, so it has to pass this check before any
    // path is built from it.
    ASSERT_TRUE(VL_UserTrack::isSafeGUID(guid)) << guid;
    EXPECT_TRUE(fs::exists(scene.folder.path() / "trackMetadata" / guid));
    EXPECT_TRUE(fs::exists(scene.folder.path() / "trackData" / guid));
    EXPECT_TRUE(vl_temptrack::pendingRecordFile(scene.tempTrackPath()).empty());
    EXPECT_EQ(scene.syncs, 1);
}

// A save that fails keeps the fixes under a name of their own and says so; the next start offers
// them, and a new record does not append to them.
TEST(TrackRecorder, FailedSaveKeepsTheRecordForTheNextStart) {
    std::string keptText;
    // Declared outside the block so that the copied file outlives the first scene and can be
    // handed to the second.
    vtest::TempDataFolder keep;
    {
        RecordingScene scene;
        scene.saveSucceeds = false;
        VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
        rec->startNewRecord(nullptr, nullptr);
        scene.advance(8);
        rec->stopRecord(true);
        scene.advance(0.2);
        const std::string unsaved = scene.tempTrackPath() + ".unsaved";
        ASSERT_TRUE(fs::exists(unsaved));
        // The fixes move to the new name and the usual path becomes free, which lets the next
        // record start a file of its own.
        EXPECT_FALSE(fs::exists(scene.tempTrackPath()));
        ASSERT_EQ(scene.boxes().size(), 1u);
        EXPECT_EQ(
            RecordingScene::boxText(scene.boxes()[0]),
            plat::LocalizationManager::instance().getTranslation(VL_TrackRecorderService::kSaveFailedTerm));
        EXPECT_EQ(scene.previews.size(), 1u); // the preview still opens
        std::ifstream in(unsaved);
        keptText.assign(std::istreambuf_iterator<char>(in), {});
        EXPECT_GE(RecordingScene::lineCount(keptText), 6u);
        // A new record writes a file of its own.
        rec->startNewRecord(nullptr, nullptr);
        scene.advance(3);
        std::ifstream again(unsaved);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), keptText);
        rec->stopRecord(false);
        // copy_file throws when its source is missing, so this line also shows that discarding the
        // second record left the kept file in place.
        fs::copy_file(unsaved, keep.path() / "kept");
    }
    RecordingOptions o;
    RecordingScene next(o);
    // The copy has to be there before the clock advances, because the resume box comes up about a
    // second after the start.
    fs::copy_file(keep.path() / "kept", next.tempTrackPath() + ".unsaved");
    next.advance(1.1);
    auto boxes = next.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    RecordingScene::press(boxes[0], 0); // resume
    VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
    EXPECT_TRUE(rec->isRecording);
    // Each line of the kept text comes back as one point. The two checks after this show that
    // resuming also puts the file back under its usual name, where the recording goes on.
    EXPECT_EQ(rec->trackPoints->size(), RecordingScene::lineCount(keptText));
    EXPECT_FALSE(fs::exists(next.tempTrackPath() + ".unsaved"));
    EXPECT_TRUE(fs::exists(next.tempTrackPath()));
}

TEST(TrackRecorder, BackgroundFixesComeBackFromTheFileAtResume) {
    RecordingScene scene;
    VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
    rec->startNewRecord(nullptr, nullptr);
    scene.advance(4);
    plat::World& w = scene.harness.world();
    w.setPaused(true);
    // The count is taken once the world is paused, so what is added later can be told apart from
    // what the recorder held before the background time.
    const std::size_t atPause = rec->trackPoints->size();
    scene.advance(6);
    // Fixes of the background are dropped by the live line...
    EXPECT_LE(drawn(*rec), atPause + 3);
    w.setPaused(false);
    scene.advance(0.3);
    // ...and the reload puts the file's points back, redrawn whole.
    const std::size_t fileLines = RecordingScene::lineCount(scene.readTempTrack());
    // One line of slack allows for a fix written to the file after the reload has read it. The
    // next check asks for at least 5 points more than at the pause, after 6 seconds in the
    // background.
    EXPECT_GE(rec->trackPoints->size(), fileLines - 1);
    EXPECT_GE(rec->trackPoints->size(), atPause + 5);
    EXPECT_EQ(drawn(*rec), rec->trackPoints->size());
    // With no reload pending, the counts above are final and not a state halfway through.
    EXPECT_EQ(rec->pendingReloads(), 0);
}

TEST(TrackRecorder, ResumeBoxWithAFullOrAnEmptyFile) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t points;
    };
    // The points column counts the lines that can be read. For the torn file that is 5 before the
    // broken line and 3 after it, so 8.
    const Case table[] = {
        {"full", lines(20), 20},
        {"empty", "", 0},
        // A line torn by a kill (and a stray one) is skipped, the lines after it still count.
        {"torn", lines(5) + "45.9,6.8" + "\n" + lines(3, 46.f), 8},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        RecordingOptions o;
        // Set apart from the text because an existing file with nothing in it must still bring up
        // the box, which an empty string alone could not express.
        o.hasTempTrack = true;
        o.tempTrack = c.text;
        RecordingScene scene(o);
        // The lines of the file carry no activity, so a resumed record takes it from this
        // preference. It must be set before the resume button is pressed.
        plat::Preferences::setInt(VL_TrackRecorderService::kLastActivityPref, 9);
        // Together with the next advance this pins the delay of the box: absent at 0.8 s, present
        // at 1.1 s.
        scene.advance(0.8);
        EXPECT_TRUE(scene.boxes().empty());
        scene.advance(0.3);
        auto boxes = scene.boxes();
        ASSERT_EQ(boxes.size(), 1u);
        auto& loc = plat::LocalizationManager::instance();
        EXPECT_EQ(RecordingScene::boxText(boxes[0]), loc.getTranslation("recordresume/messageboxtext"));
        EXPECT_EQ(RecordingScene::buttonLabels(boxes[0]),
                  (std::vector<std::string>{loc.getTranslation("recordresume/resume"),
                                            loc.getTranslation("recordresume/save"),
                                            loc.getTranslation("recordresume/delete")}));
        RecordingScene::press(boxes[0], 0);
        VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
        ASSERT_TRUE(rec->isRecording);
        ASSERT_NE(rec->currentActivityType, nullptr);
        EXPECT_EQ(rec->currentActivityType->ServerID(), 9);
        EXPECT_EQ(rec->trackPoints->size(), c.points);
        scene.advance(0.1);
        EXPECT_EQ(drawn(*rec), c.points); // drawn from the first frame
        // A resumed record counts from its first fix, converted to local time. Without any fix
        // there is nothing to count from, so the clock starts at the resume and has run for less
        // than a second.
        if (c.points > 0) {
            EXPECT_EQ(rec->startTime, rec->trackPoints->front()->dateTime.toLocalTime());
        } else {
            EXPECT_LT(rec->ElapsedTime().totalSeconds(), 1.0);
        }
        // The native library goes on appending to the same file.
        scene.advance(3);
        EXPECT_GE(RecordingScene::lineCount(scene.readTempTrack()), c.points + 2);
    }
}

TEST(TrackRecorder, ResumeBoxSaveAndDelete) {
    // The buttons are numbered in the order of their labels: 0 resumes, 1 saves and 2 deletes.
    // Both cases here remove the file and leave the recorder idle, but only saving opens a
    // preview, with all 12 points.
    for (std::size_t button : {1u, 2u}) {
        SCOPED_TRACE(button);
        RecordingOptions o;
        o.hasTempTrack = true;
        o.tempTrack = lines(12);
        RecordingScene scene(o);
        scene.advance(1.1);
        ASSERT_EQ(scene.boxes().size(), 1u);
        RecordingScene::press(scene.boxes()[0], button);
        scene.advance(0.2);
        VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
        EXPECT_FALSE(rec->isRecording);
        EXPECT_FALSE(fs::exists(scene.tempTrackPath()));
        EXPECT_EQ(scene.previews.size(), button == 1 ? 1u : 0u);
        if (button == 1) {
            EXPECT_EQ(scene.previews[0]->TrackPoints->size(), 12u);
        }
    }
}

// startNewRecord never drops a running record: one of more than 2 points is saved and synced.
TEST(TrackRecorder, NewRecordKeepsTheRunningOne) {
    RecordingScene scene;
    VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
    rec->startNewRecord(nullptr, nullptr);
    scene.advance(6);
    const std::size_t first = rec->trackPoints->size();
    ASSERT_GT(first, 2u);
    rec->startNewRecord(nullptr, nullptr);
    EXPECT_TRUE(rec->isRecording);
    // No time is advanced after the second start, so the first record must be saved and synced
    // within startNewRecord itself.
    ASSERT_EQ(scene.saved.size(), 1u);
    EXPECT_EQ(scene.saved[0]->TrackPoints->size(), first);
    EXPECT_EQ(scene.syncs, 1);
    EXPECT_TRUE(scene.previews.empty()); // no preview in the way of the caller's next screen
    // The saved track still has its points while the recorder's list is empty, so the new record
    // needs a list of its own; clearing a shared one would empty the saved track.
    EXPECT_TRUE(rec->trackPoints->empty());
    EXPECT_TRUE(dashboardShown());
}

// A stop while nothing records saves nothing again and leaves an unfinished record's file for the
// resume box.
TEST(TrackRecorder, StopWhileIdleKeepsTheFileAndSavesNothing) {
    RecordingOptions o;
    o.hasTempTrack = true;
    o.tempTrack = lines(6);
    RecordingScene scene(o);
    VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
    // Both kinds of stop run before the resume box is due, when the file is the only trace of the
    // earlier record. Deleting it here, even for a stop without saving, would lose those 6 fixes.
    rec->stopRecord(true);
    rec->stopRecord(false);
    EXPECT_TRUE(fs::exists(scene.tempTrackPath()));
    EXPECT_TRUE(scene.saved.empty());
    EXPECT_TRUE(scene.previews.empty());
    scene.advance(1.1);
    EXPECT_EQ(scene.boxes().size(), 1u);
}

TEST(TrackRecorder, StopAlsoStopsTheRouteFollowing) {
    RecordingScene scene;
    VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
    rec->startNewRecord(nullptr, nullptr);
    auto route = std::make_shared<VL_UserTrack>(std::make_shared<VL_LocationList>(
        VL_LocationList{std::make_shared<VL_Location>(45.9f, 6.87f, 1000.f),
                        std::make_shared<VL_Location>(45.91f, 6.87f, 1000.f)}));
    VL_RouteFollowService::Instance()->startRouteFollow(route);
    EXPECT_TRUE(VL_RouteFollowService::Instance()->isInFollowMode());
    // The record is discarded here, so the end of the route following does not depend on a save.
    // The live display is stopped once, as it is for a saved record.
    rec->stopRecord(false);
    EXPECT_FALSE(VL_RouteFollowService::Instance()->isInFollowMode());
    EXPECT_EQ(scene.liveStops, 1);
}

} // namespace
