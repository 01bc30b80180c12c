#pragma once
// The user's current recording: collects the position fixes of a running record, draws them as a
// red line, feeds the live statistics, and hands the finished record to the saver. The native
// library writes every fix to the recording file ("temptrack"), also while the app is in the
// background; the recorder rebuilds its points from that file at every pause and resume, and the
// file outlives a killed app so that the resume box can offer it. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/geo/VL_Location.h"
#include "platform/core/Handle.h"
#include "platform/text/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class KaltoLine;
class VL_ActivityType;
class VL_UserTrackLiveStatsComputer;

class VL_TrackRecorderService : public KaltoSingleton<VL_TrackRecorderService> {
public:
    static constexpr std::string_view kTypeName = "VL_TrackRecorderService";
    static constexpr const char* kLastActivityPref = "lastActivityTypeServerID";
    // Term of the box shown when a finished record could not be saved (its fixes are kept).
    static constexpr const char* kSaveFailedTerm = "recordresume/savefailed";

    VL_TrackRecorderService();
    ~VL_TrackRecorderService() override;

    std::shared_ptr<VL_LocationList> trackPoints = std::make_shared<VL_LocationList>();
    plat::Handle<KaltoLine> line;
    std::shared_ptr<VL_UserTrackLiveStatsComputer> statsComputer;
    bool isRecording = false;
    std::shared_ptr<VL_ActivityType> currentActivityType;
    plat::DateTime startTime = plat::DateTime::now();
    plat::TimeSpan elapsedTime;
    bool appIsInBackground = false;
    std::string tempFilePath;
    bool aLineUpdateIsRequired = false;

    plat::TimeSpan ElapsedTime() const { return elapsedTime; }

    void toggleTrackRecord();
    void startRecordUsingActivitySelector();
    // A running record of more than 2 points is saved as a local track first (its sync not waited
    // for); one of 2 points or fewer is dropped.
    void startNewRecord(std::shared_ptr<VL_ActivityType> activityType,
                        std::shared_ptr<VL_LocationList> tempFileTrackPoints);
    void stopRecord(bool save);
    void resumeTrackRecord();
    void saveTempTrackRecord();
    std::string getTempFilePath() const;
    std::shared_ptr<VL_ActivityType> getLastUserActivityType() const;
    bool isTrackCurrentlyRecording() const { return isRecording; }
    bool isTrackRecording() const { return isRecording; }
    const std::shared_ptr<VL_LocationList>& getRawTrackPoints() const { return trackPoints; }
    // The points of a recording file; missing or unreadable gives what could be read (none).
    static std::shared_ptr<VL_LocationList> getTempFileTrackPoints(const std::string& path);

    // The fix listener.
    void updateMarker(std::shared_ptr<VL_Location> fix, bool dataReceivedWhileInBackground);
    // Reloads in flight (tests wait for them).
    int pendingReloads() const { return pendingReloads_; }

protected:
    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

private:
    // Ends the running record. With `keep` and more than 2 points the record becomes a local track:
    // its file is deleted once the save succeeded, and kept aside otherwise. `openPreview`: the
    // saver's preview follows a successful save.
    void finishRecord(bool keep, bool openPreview);
    void saveFinishedRecord(std::shared_ptr<VL_LocationList> points,
                            std::shared_ptr<VL_ActivityType> activity, const std::string& keptFile,
                            bool openPreview);

    std::uint64_t listenerId_ = 0;
    bool listening_ = false;
    std::uint64_t recordGeneration_ = 0;
    int pendingReloads_ = 0;
};
