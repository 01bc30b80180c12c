/*
 * Offers to recover an unfinished record shortly after the map starts. The start schedules a
 * delayed check, which looks for a leftover file and opens a message box whose actions run later,
 * when the user picks a button. Whatever may be gone by then is held by handle and looked up
 * again.
 */
#include "tracks/VL_ResumeTrackRecord.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/core/Log.h"
#include "platform/i18n/LocalizationManager.h"
#include "tracks/VL_TempTrackFile.h"
#include "tracks/VL_TrackRecorderService.h"

#include <filesystem>
#include <system_error>

namespace {
std::string tr(std::string_view term) {
    return plat::LocalizationManager::instance().getTranslation(term);
}
} // namespace

void VL_ResumeTrackRecord::start() {
    // The component can be destroyed during the delay, so the timer holds a handle and not this.
    plat::Handle<VL_ResumeTrackRecord> self(this);
    VL_ExecuteNextFrameService::Instance()->executeInSeconds(
        [self] {
            if (VL_ResumeTrackRecord* r = self.get()) r->checkForUnfinishedRecord();
        },
        kDelaySeconds);
}

void VL_ResumeTrackRecord::checkForUnfinishedRecord() {
    VL_TrackRecorderService* recorder = VL_TrackRecorderService::Instance();
    if (!recorder || recorder->isRecording) return;
    const std::string file = vl_temptrack::pendingRecordFile(recorder->getTempFilePath());
    if (file.empty()) return;
    KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance();
    if (!boxes) return;
    plat::Handle<VL_TrackRecorderService> rec(recorder);
    boxes->newMultipleButtonMessageBox(
        tr("recordresume/messageboxtext"),
        {tr("recordresume/resume"), tr("recordresume/save"), tr("recordresume/delete")},
        {[rec] {
             if (VL_TrackRecorderService* r = rec.get()) r->resumeTrackRecord();
         },
         [rec] {
             if (VL_TrackRecorderService* r = rec.get()) r->saveTempTrackRecord();
         },
         [file] {
             // Deletes the path found when the box opened, without searching again. A file that is
             // already gone sets no error code, so nothing is logged.
             std::error_code ec;
             std::filesystem::remove(file, ec);
             if (ec) plat::logError("cannot delete the recording file " + file + ": " + ec.message());
         }});
}
