#pragma once
// The recorder's calls into neighbours that tests replace: the track preview, the activity picker,
// the local track store and its synchronisation, and the live broadcast (not on this system yet). Each is a
// function object a scene or a test installs; an absent one does what its comment says. Main thread only.
#include <functional>
#include <memory>

#include "engine/geo/VL_Location.h"

class VL_ActivityType;
class VL_UserTrack;

struct VL_TrackRecorderSeams {
    // The saver's preview of the new track. Absent: VL_TrackPreviewService.PreviewTrack with saving on.
    static inline std::function<void(std::shared_ptr<VL_UserTrack>)> openTrackPreview;
    // The local store's Create: `done(true)` once the track's files are written. Absent: the
    // device's track store (VL_UserTrackLocalPersistanceHandler).
    static inline std::function<void(std::shared_ptr<VL_UserTrack>, std::function<void(bool)>)>
        saveLocalTrack;
    // The sync after a save, not waited for. Absent: VL_CloudSyncService.SyncTracks.
    static inline std::function<void()> syncTracks;
    // VL_LiveTrackingService.StopLiveTracking. Absent: nothing to stop.
    static inline std::function<void()> stopLiveTracking;
    // The activity picker. Absent: Vallora_TrackRecordStartCtrl.pickActivity.
    static inline std::function<void(std::function<void(std::shared_ptr<VL_ActivityType>)>)> pickActivity;

    static void reset() {
        openTrackPreview = nullptr;
        saveLocalTrack = nullptr;
        syncTracks = nullptr;
        stopLiveTracking = nullptr;
        pickActivity = nullptr;
    }
};
