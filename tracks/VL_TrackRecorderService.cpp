/*
 * Runs one recording at a time, from picking an activity to storing the finished track. Fixes come
 * in through updateMarker in the foreground and are re-read from the recording file by
 * onApplicationPause, so the point list, the drawn line and the statistics have to be refreshed
 * together. Starting, resuming and replacing a record meet in startNewRecord, and every ending
 * goes through finishRecord, which decides whether the file is moved aside, deleted or left alone.
 * Background reloads and asynchronous saves answer later, so they carry a generation number or
 * their own copies instead of relying on the current state.
 */
#include "tracks/VL_TrackRecorderService.h"

#include "app/VL_GUIDGenerator.h"
#include "app/VL_PersistantDataPathService.h"
#include "app/Vallora_AppViewManager.h"
#include "app/records/PersistanceActionStatus.h"
#include "engine/jobs/BackgroundJob.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "platform/core/Log.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"
#include "services/VL_AnalyticsWrapper.h"
#include "tracks/KaltoGeolocationService.h"
#include "tracks/LiveDataDisplayService.h"
#include "tracks/SorvinTrackSaver.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_CloudSyncService.h"
#include "tracks/VL_RouteFollowService.h"
#include "tracks/VL_TempTrackFile.h"
#include "tracks/VL_TrackRecorderSeams.h"
#include "tracks/VL_UserTrack.h"
#include "tracks/VL_UserTrackLiveStatsComputer.h"
#include "tracks/VL_UserTrackLocalPersistanceHandler.h"
#include "tracks/Vallora_TrackRecordStartCtrl.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string tr(std::string_view term) {
    return plat::LocalizationManager::instance().getTranslation(term);
}

// Leaves a time already marked Local unchanged and converts the others. The result becomes
// startTime, which update() subtracts from the current time.
plat::DateTime asLocal(const plat::DateTime& t) {
    return t.kind() == plat::DateTimeKind::Local ? t : t.toLocalTime();
}

// A missing file is not an error for fs::remove, so only a real failure to delete is logged;
// nothing is thrown.
void removeFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) plat::logError("cannot delete the recording file " + path + ": " + ec.message());
}

} // namespace

// The computer exists from construction and is replaced but never cleared, so the methods here use
// it without a null check.
VL_TrackRecorderService::VL_TrackRecorderService()
    : statsComputer(std::make_shared<VL_UserTrackLiveStatsComputer>()) {}

VL_TrackRecorderService::~VL_TrackRecorderService() = default;

// Without a path service the file falls back to the working directory, giving "./temptrack".
std::string VL_TrackRecorderService::getTempFilePath() const {
    VL_PersistantDataPathService* paths = VL_PersistantDataPathService::Instance();
    return (paths ? paths->getPersistantDataPath() : std::string(".")) + "/temptrack";
}

void VL_TrackRecorderService::start() {
    tempFilePath = getTempFilePath();
    if (KaltoGeolocationService* geo = KaltoGeolocationService::Instance()) {
        // The listener holds a handle rather than the raw pointer, so a fix delivered after this
        // object is gone is ignored.
        plat::Handle<VL_TrackRecorderService> self(this);
        listenerId_ = geo->addEventListener([self](std::shared_ptr<VL_Location> fix, bool background) {
            if (VL_TrackRecorderService* r = self.get()) r->updateMarker(std::move(fix), background);
        });
        listening_ = true;
    }
}

void VL_TrackRecorderService::onDestroy() {
    // listenerId_ means something only once start() has registered the listener; listening_
    // records that.
    if (!listening_) return;
    if (KaltoGeolocationService* geo = KaltoGeolocationService::Instance())
        geo->removeEventListener(listenerId_);
}

void VL_TrackRecorderService::toggleTrackRecord() {
    if (isRecording) {
        stopRecord(true);
        return;
    }
    VL_AnalyticsWrapper::LogEvent("StartTrackRecord");
    startRecordUsingActivitySelector();
}

// Asks for the activity from the installed seam, else from the picker, else takes the default at
// once. All three end in the same callback, which starts the record only if the recorder still
// exists. The activity may be null.
void VL_TrackRecorderService::startRecordUsingActivitySelector() {
    plat::Handle<VL_TrackRecorderService> self(this);
    auto chosen = [self](std::shared_ptr<VL_ActivityType> activity) {
        if (VL_TrackRecorderService* r = self.get()) r->startNewRecord(std::move(activity), nullptr);
    };
    if (VL_TrackRecorderSeams::pickActivity) {
        VL_TrackRecorderSeams::pickActivity(chosen);
        return;
    }
    if (Vallora_TrackRecordStartCtrl* picker = Vallora_TrackRecordStartCtrl::Instance()) {
        picker->pickActivity(chosen);
        return;
    }
    plat::logInfo("no activity picker: the record starts with the default activity");
    VL_ActivityTypeService* activities = VL_ActivityTypeService::Instance();
    chosen(activities ? activities->getDefaultActivity() : nullptr);
}

// Null or empty points begin a fresh record; a non-empty list continues an earlier one and becomes
// the recorder's own list.
void VL_TrackRecorderService::startNewRecord(std::shared_ptr<VL_ActivityType> activityType,
                                             std::shared_ptr<VL_LocationList> tempFileTrackPoints) {
    // A running record is kept as a local track rather than dropped.
    if (isRecording) finishRecord(true, false);
    // Reloads requested before this point no longer match and are dropped when they answer.
    ++recordGeneration_;
    tempFilePath = getTempFilePath();
    if (KaltoGeolocationService* geo = KaltoGeolocationService::Instance()) geo->startTrackRecord();
    Vallora_AppViewManager::Instance()->switch2View("");
    currentActivityType = std::move(activityType);
    isRecording = true;
    const bool resumed = tempFileTrackPoints && !tempFileTrackPoints->empty();
    if (resumed) {
        trackPoints = std::move(tempFileTrackPoints);
        // Elapsed time counts from the first recorded fix, interruption included: a first fix at
        // 9:00 resumed at 10:00 shows one hour straight away.
        startTime = asLocal(trackPoints->front()->dateTime);
    } else {
        trackPoints = std::make_shared<VL_LocationList>();
        startTime = plat::DateTime::now();
    }
    // The line also acts as the gate for updateMarker, which takes no fix while it is null.
    if (KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance())
        line = features->addLine(1, 0, 0, 1, 0.25f, true);
    if (resumed) {
        // A copy: the recorder goes on appending to its own list, which the statistics must not
        // count a second time when their buffer moves into the history.
        statsComputer->setPoints(std::make_shared<VL_LocationList>(*trackPoints));
        // The restored points are not drawn here; the next update() hands the whole list to the
        // line.
        aLineUpdateIsRequired = true;
    }
    // resumeTrackRecord reads this back through getLastUserActivityType, since it gets only points
    // from the recording file.
    if (currentActivityType) plat::Preferences::setInt(kLastActivityPref, currentActivityType->ServerID());
    if (LiveDataDisplayService* dashboard = LiveDataDisplayService::Instance()) dashboard->show();
}

// Saving by this route also opens the preview, while startNewRecord calls finishRecord directly to
// save without one.
void VL_TrackRecorderService::stopRecord(bool save) {
    finishRecord(save, save);
}

void VL_TrackRecorderService::finishRecord(bool keep, bool openPreview) {
    if (KaltoGeolocationService* geo = KaltoGeolocationService::Instance()) geo->stopTrackRecord();
    if (VL_TrackRecorderSeams::stopLiveTracking) VL_TrackRecorderSeams::stopLiveTracking();
    // Remembered before the flag is cleared, because the file handling below depends on whether a
    // record was really running.
    const bool wasRecording = isRecording;
    isRecording = false;
    ++recordGeneration_;
    if (KaltoLine* l = line.get()) {
        if (KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance())
            features->removeFeature(l);
        else
            l->Delete();
    }
    // The fix listener stays registered between records, so clearing the line is what stops later
    // fixes from being appended to the finished list.
    line = nullptr;
    const std::string path = tempFilePath.empty() ? getTempFilePath() : tempFilePath;
    if (!wasRecording) {
        // No record runs: the last one was saved already, and a recording file on disk belongs to an
        // unfinished record that the resume box still has to offer.
    } else if (keep && trackPoints->size() > 2) {
        // The fixes stay on disk, out of the way of the next record, until the track is saved.
        std::string kept;
        std::error_code ec;
        // With no file on disk `kept` stays empty, and the track is saved from the points in
        // memory alone.
        if (fs::exists(path, ec)) {
            kept = vl_temptrack::freeUnsavedPath(path);
            fs::rename(path, kept, ec);
            if (ec) {
                plat::logError("cannot move the recording file aside: " + ec.message());
                // The file is still under its old name, so the save callback must be given that
                // name to delete or report it.
                kept = path;
            }
        }
        saveFinishedRecord(trackPoints, currentActivityType, kept, openPreview);
    } else {
        removeFile(path);
        // Too short to keep: the saver only says so.
        if (keep && openPreview)
            if (SorvinTrackSaver* saver = SorvinTrackSaver::Instance())
                saver->saveTrack(trackPoints, currentActivityType);
    }
    if (LiveDataDisplayService* dashboard = LiveDataDisplayService::Instance()) dashboard->hide();
    if (VL_RouteFollowService* follow = VL_RouteFollowService::Instance()) follow->stopRouteFollow();
    // A fresh computer keeps this record's figures out of the next one. trackPoints is left in
    // place until the next start.
    statsComputer = std::make_shared<VL_UserTrackLiveStatsComputer>();
}

void VL_TrackRecorderService::saveFinishedRecord(std::shared_ptr<VL_LocationList> points,
                                                 std::shared_ptr<VL_ActivityType> activity,
                                                 const std::string& keptFile, bool openPreview) {
    // The saver's track: the recorded points (copied, the recorder's list is replaced at the next
    // start anyway) with the record's activity.
    auto track = SorvinTrackSaver::newTrack(std::make_shared<VL_LocationList>(*points), std::move(activity));
    // A scene without the identifier generator still gets a track that can be stored.
    if (track->GUID.empty()) track->GUID = VL_GUIDGenerator::newUuidV4();
    // Captures by value and does not touch the recorder, since the store may answer after this
    // function has returned and another record has begun.
    auto done = [track, keptFile, openPreview](bool saved) {
        if (saved) {
            if (!keptFile.empty()) removeFile(keptFile);
            // The sync runs on its own; nobody waits for it.
            if (VL_TrackRecorderSeams::syncTracks)
                VL_TrackRecorderSeams::syncTracks();
            else if (VL_CloudSyncService* sync = VL_CloudSyncService::Instance())
                sync->SyncTracks([] {});
        } else {
            plat::logError("the finished record could not be saved; its fixes stay in " +
                           (keptFile.empty() ? std::string("memory only") : keptFile));
            if (KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance())
                boxes->newOkMessageBoxNoAction(tr(VL_TrackRecorderService::kSaveFailedTerm));
        }
        if (!openPreview) return;
        // The stored track itself goes to the preview, so that its save rewrites these files.
        if (SorvinTrackSaver* saver = SorvinTrackSaver::Instance()) saver->saveTrack(track);
    };
    if (VL_TrackRecorderSeams::saveLocalTrack) {
        VL_TrackRecorderSeams::saveLocalTrack(track, done);
        return;
    }
    // The store lives until its job has answered.
    auto store = std::make_shared<VL_UserTrackLocalPersistanceHandler>();
    store->Create(track, [store, done](PersistanceActionStatus status) {
        // Any status other than success takes the failure path, which keeps the file.
        done(status == PersistanceActionStatus::success);
    });
}

void VL_TrackRecorderService::updateMarker(std::shared_ptr<VL_Location> fix, bool) {
    // Fixes arriving in the background are skipped here; the reload in onApplicationPause brings
    // them in from the recording file.
    if (!line || appIsInBackground || !fix) return;
    trackPoints->push_back(fix);
    line->appendPoint(*fix);
    statsComputer->addPoint(fix);
}

// Elapsed time is refreshed whether or not a record runs, so it means a record's duration only
// while isRecording is true.
void VL_TrackRecorderService::update() {
    elapsedTime = plat::DateTime::now() - startTime;
    if (aLineUpdateIsRequired) {
        if (KaltoLine* l = line.get()) l->setPoints(trackPoints);
        aLineUpdateIsRequired = false;
    }
}

// Gives an empty list, never null, when reading fails. It is static and uses no members, which
// lets the reload call it from a background job.
std::shared_ptr<VL_LocationList> VL_TrackRecorderService::getTempFileTrackPoints(const std::string& path) {
    auto read = vl_temptrack::readFile(path);
    if (!read) {
        plat::logWarning("OnApplicationPause, read from file error " + read.error().message);
        return std::make_shared<VL_LocationList>();
    }
    return std::make_shared<VL_LocationList>(std::move(read->points));
}

// Runs on both pause and resume. The job reads the file into a shared box, and the second callback
// installs the points if the same record is still running.
void VL_TrackRecorderService::onApplicationPause(bool paused) {
    plat::logInfo("OnApplicationPause, geolocation restore track");
    appIsInBackground = paused;
    plat::logInfo("OnApplicationPause, updateTrackPointsUsingTempFile");
    if (!isRecording) return;
    plat::logInfo("OnApplicationPause, updateTrackPointsUsingTempFile 2 ");
    auto result = std::make_shared<std::shared_ptr<VL_LocationList>>();
    // Path and generation are copied now because both members can change before the job finishes.
    const std::string path = tempFilePath;
    const std::uint64_t generation = recordGeneration_;
    plat::Handle<VL_TrackRecorderService> self(this);
    ++pendingReloads_;
    SimpleBackgroundJob::run(
        [result, path] {
            *result = getTempFileTrackPoints(path);
            plat::logInfo("OnApplicationPause, updateTrackPointsUsingTempFile 3 ");
        },
        [result, self, generation] {
            VL_TrackRecorderService* r = self.get();
            if (!r) return;
            // Counted down before the checks below, so a discarded reload does not leave the
            // counter raised.
            --r->pendingReloads_;
            const auto& points = *result;
            // Only the record that asked for the reload takes its points.
            if (points && !points->empty() && r->isRecording && r->recordGeneration_ == generation) {
                plat::logInfo("OnApplicationPause, updateTrackPointsUsingTempFile 4 ");
                r->trackPoints = points;
                // The statistics get their own copy, because updateMarker keeps appending to the
                // recorder's list.
                r->statsComputer->setPoints(std::make_shared<VL_LocationList>(*points));
                r->aLineUpdateIsRequired = true;
            }
            plat::logInfo("OnApplicationPause, updateTrackPointsUsingTempFile 5 ");
        });
}

// Falls back to the default activity when nothing is stored or the stored id is no longer known.
// Null is possible, and startNewRecord accepts it.
std::shared_ptr<VL_ActivityType> VL_TrackRecorderService::getLastUserActivityType() const {
    VL_ActivityTypeService* activities = VL_ActivityTypeService::Instance();
    if (!activities) return nullptr;
    auto fallback = activities->getDefaultActivity();
    const int id = plat::Preferences::getInt(kLastActivityPref, fallback ? fallback->ServerID() : 0);
    auto found = activities->getActivityTypeWithId(id);
    return found ? found : fallback;
}

void VL_TrackRecorderService::resumeTrackRecord() {
    // Going on during a running record would make startNewRecord finish that record first.
    if (isRecording) return;
    const std::string path = getTempFilePath();
    const std::string pending = vl_temptrack::pendingRecordFile(path);
    // A record kept aside after a failed save goes back under the name the native library appends
    // to, so that its old and new fixes stay one file.
    if (!pending.empty() && pending != path) {
        std::error_code ec;
        fs::rename(pending, path, ec);
        if (ec) plat::logError("cannot restore the recording file " + pending + ": " + ec.message());
    }
    // The file is read before startNewRecord turns the geolocation recording on again, so the list
    // holds the earlier fixes. If nothing could be read, a fresh record starts.
    startNewRecord(getLastUserActivityType(), getTempFileTrackPoints(path));
}

// Resuming and stopping at once sends an unfinished record through the normal ending, with its
// length check, save and preview. If a record is already running, resuming does nothing and that
// record is the one stopped.
void VL_TrackRecorderService::saveTempTrackRecord() {
    resumeTrackRecord();
    stopRecord(true);
}
