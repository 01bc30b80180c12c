/*
 * Starts one two-way track sync and, on completion, handles a refused account, logs the status and
 * then calls the caller back.
 */
#include "tracks/VL_CloudSyncService.h"

#include "app/records/VL_CloudDataSyncHandler.h"
#include "platform/core/Log.h"
#include "services/VL_RequireAccountPopupUtil.h"
#include "tracks/VL_UserTrackLocalPersistanceHandler.h"
#include "tracks/VL_UserTrackServerPersistanceHandler.h"

#include <memory>
#include <utility>

void VL_CloudSyncService::SyncTracks(std::function<void()> callback) {
    VL_CloudDataSyncHandler<VL_UserTrack> sync;
    // The sync keeps its stores alive until it completes; nothing here must outlive this call.
    sync.StartSyncData(std::make_shared<VL_UserTrackServerPersistanceHandler>(),
                       std::make_shared<VL_UserTrackLocalPersistanceHandler>(),
                       [callback = std::move(callback)](PersistanceActionStatus status) {
                           // The login request comes before the callback, so it has already been
                           // made when the caller continues. Other failures are only logged here;
                           // the callback gets no status.
                           if (status == PersistanceActionStatus::unauthorized)
                               VL_RequireAccountPopupUtil::syncRequireLogin();
                           plat::logInfoF("Track sync finished: {}", toString(status));
                           // An empty function is allowed and skipped.
                           if (callback) callback();
                       });
}
