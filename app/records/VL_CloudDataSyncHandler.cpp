/*
 * Holds the parts of the record sync that need no record type: the barrier that turns several
 * store completions into one action, the log messages and the world serial. A sync counts its 2
 * listings on one barrier, then its changes on a second, one completion per record even when the
 * transfer was skipped. The counter is a plain integer, so completions must not arrive on several
 * threads at once.
 */
#include "app/records/VL_CloudDataSyncHandler.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <string>

namespace records {

AsyncOperationsSyncUtil::AsyncOperationsSyncUtil(std::function<void()> action, std::int32_t expected)
    : numberOfAsyncOP(expected), callback(std::move(action)) {
    // A sync with nothing to change ends through this call, while the optional that will hold the
    // barrier is still empty, so the action must not reach for it.
    if (numberOfAsyncOP == 0 && callback) callback();
}

void AsyncOperationsSyncUtil::AsyncOperationDone() {
    ++doneOP;
    // With 2 expected, the first completion does nothing, the second runs the action and a third
    // only logs.
    if (doneOP == numberOfAsyncOP) {
        if (callback) callback();
    } else if (doneOP > numberOfAsyncOP) {
        // A store completed a call twice: the action has run already and must not run again.
        plat::logWarningF("Sync: {} completions counted where {} were expected", doneOP, numberOfAsyncOP);
    }
}

// The sync passes `local` after taking out deletions and uploads: 10 listed with 2 to delete and 3
// to upload logs 5.
void logSyncCounts(std::size_t local, std::size_t server, std::size_t download, std::size_t upload,
                   std::size_t updateOnLocal, std::size_t updateOnServer, std::size_t deleteOnLocal) {
    const std::string dashes(46, '-');
    plat::logInfo(dashes);
    plat::logInfoF("Local Data : {}", local);
    plat::logInfoF("Server Data : {}", server);
    plat::logInfoF("Data to download : {}", download);
    plat::logInfoF("Data to upload : {}", upload);
    plat::logInfoF("Data to update on local : {}", updateOnLocal);
    plat::logInfoF("Data to update on server : {}", updateOnServer);
    plat::logInfoF("Data to delete : {}", deleteOnLocal);
    plat::logInfo(dashes);
}

void logSyncLine(std::string_view text) {
    plat::logInfo(text);
}

void logSkippedRecord(std::string_view what, const std::string& id, PersistanceActionStatus status,
                      bool noRecord) {
    // The status is success in this case, so printing it would hide why the record was skipped.
    if (noRecord)
        plat::logWarningF("Sync skipped {} of \"{}\": the read gave no record", what, id);
    else
        plat::logWarningF("Sync skipped {} of \"{}\": the read reported {}", what, id, toString(status));
}

void logUnstoredDownload(const std::string& id, PersistanceActionStatus status) {
    plat::logWarningF("Sync could not store the downloaded \"{}\": {}", id, toString(status));
}

void logIncompleteLocalListing(PersistanceActionStatus status) {
    plat::logWarningF("Sync stopped: the local listing reported {}, nothing was changed", toString(status));
}

void logNullRecords(std::string_view side, std::size_t count) {
    plat::logWarningF("Sync ignored {} empty entries of the {} listing", count, side);
}

void logAbandonedSyncs(std::size_t count) {
    plat::logWarningF("Sync dropped {} unfinished or waiting syncs of a closed world", count);
}

// Requests are stamped with this value and dropped once it differs from the current one.
std::uint64_t currentWorldSerial() {
    const plat::World* w = plat::World::currentOrNull();
    return w ? w->serial() : 0;
}

} // namespace records
