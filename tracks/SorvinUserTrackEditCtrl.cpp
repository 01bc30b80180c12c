/*
 * Carries the form's edits to the device store and brings the answer back. save reads the fields
 * into a copy and starts the write; saved receives the status and, on success, brings the edits
 * into the original track, closes the form, opens the preview and starts a sync. cancel bypasses
 * the store and reopens the track as it was. saving_ covers the time between the write and its
 * answer, and the callbacks reach the controller through a handle because it may be gone by then.
 */
#include "tracks/SorvinUserTrackEditCtrl.h"

#include "app/SorvinLoadingMessageDisplay.h"
#include "app/ValloraLoadingMessage.h"
#include "app/Vallora_AppViewManager.h"
#include "app/records/PersistanceActionStatus.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/core/Log.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/text/DateTime.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "tracks/VL_CloudSyncService.h"
#include "tracks/VL_TrackPreviewService.h"
#include "tracks/VL_UserTrack.h"
#include "tracks/VL_UserTrackLocalPersistanceHandler.h"

#include <optional>

namespace {

std::string tr(std::string_view term) {
    return plat::LocalizationManager::instance().getTranslation(term);
}

// Passes false where SorvinTrackSaver passes true, so the preview opens without saving: the track
// is either stored already or was left on purpose.
void openInPreview(std::shared_ptr<VL_UserTrack> track) {
    if (VL_TrackPreviewService* preview = VL_TrackPreviewService::Instance())
        preview->PreviewTrack(std::move(track), false, false, std::nullopt, false);
}

} // namespace

// A null track is still taken over before the return, which turns save into a no-op; the fields
// then keep their earlier contents.
void SorvinUserTrackEditCtrl::initForm(std::shared_ptr<VL_UserTrack> editedTrack, bool isNewTrack) {
    track = std::move(editedTrack);
    newTrack = isNewTrack;
    if (!track) return;
    if (auto* t = title.get()) t->setText(track->TrackName);
    if (auto* d = description.get()) d->setText(track->TrackDescription);
    if (auto* p = isPublic.get()) p->setIsOn(track->IsPublic);
}

void SorvinUserTrackEditCtrl::save() {
    // A second tap while the store works would write the track twice.
    if (!track || saving_) return;
    if (SorvinLoadingMessageDisplay* display = SorvinLoadingMessageDisplay::Instance())
        loadingMsg = display->displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "");
    // The form goes into a copy; the track takes it once the store has written it.
    auto edited = std::make_shared<VL_UserTrack>(*track);
    // A field whose widget is missing keeps the track's own value, because the copy started from
    // it.
    if (auto* t = title.get()) edited->TrackName = t->text();
    if (auto* d = description.get()) edited->TrackDescription = d->text();
    if (auto* p = isPublic.get()) edited->IsPublic = p->isOn();
    edited->ModificationDate = plat::DateTime::now();
    // Set before the store is called: if the answer came during that call, setting it afterwards
    // would leave the flag on for good and block each later save.
    saving_ = true;

    // The store lives until its job has answered.
    auto store = std::make_shared<VL_UserTrackLocalPersistanceHandler>();
    plat::Handle<SorvinUserTrackEditCtrl> self(this);
    // Holds the track being saved as original, because initForm may give the form another one
    // before the answer arrives, and the result must still land on the right record.
    auto done = [self, store, original = track, edited](PersistanceActionStatus status) {
        if (SorvinUserTrackEditCtrl* ctrl = self.get()) ctrl->saved(original, edited, status);
    };
    if (newTrack)
        store->Create(edited, std::move(done));
    else
        store->UpdateWithStatus(edited, std::move(done));
}

void SorvinUserTrackEditCtrl::saved(const std::shared_ptr<VL_UserTrack>& original,
                                    const std::shared_ptr<VL_UserTrack>& edited,
                                    PersistanceActionStatus status) {
    // Flag and overlay are cleared before the status is looked at, so that after a failure the
    // form is usable again and the user can retry.
    saving_ = false;
    hideLoadingMessage();
    if (status != PersistanceActionStatus::success) {
        plat::logErrorF("The track {} could not be stored: {}", edited->GUID, toString(status));
        if (KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance())
            boxes->newOkMessageBoxNoAction(tr(kSaveFailedTerm));
        return;
    }
    // Only the fields that save changed are copied back, into the existing object. Other holders
    // of the pointer see the new values, and whatever else changed on the track during the write
    // is kept.
    original->TrackName = edited->TrackName;
    original->TrackDescription = edited->TrackDescription;
    original->IsPublic = edited->IsPublic;
    original->ModificationDate = edited->ModificationDate;
    // Stored now: a second save from this form updates it.
    if (track == original) newTrack = false;
    closeForm();
    openInPreview(original);
    // Started last, when the original already carries the stored values; nothing here waits for
    // its end.
    if (VL_CloudSyncService* sync = VL_CloudSyncService::Instance()) sync->SyncTracks([] {});
}

// The question changes nothing by itself: only the quit action drops the track, and Cancel leaves
// the form as it is. The action checks the controller and its track again, as both may have gone
// while the box was open.
void SorvinUserTrackEditCtrl::cancel() {
    KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance();
    if (!boxes) return;
    plat::Handle<SorvinUserTrackEditCtrl> self(this);
    boxes->newMultipleButtonMessageBox(tr(kQuitTerm), {tr("quitBtn"), tr("Cancel")},
                                       {[self] {
                                            SorvinUserTrackEditCtrl* ctrl = self.get();
                                            if (!ctrl || !ctrl->track) return;
                                            // Taken out of the controller before the form closes,
                                            // so a later save or a second quit finds no track and
                                            // does nothing.
                                            std::shared_ptr<VL_UserTrack> unchanged = std::move(ctrl->track);
                                            ctrl->track = nullptr;
                                            ctrl->closeForm();
                                            openInPreview(std::move(unchanged));
                                        },
                                        [] {}});
}

// Clearing the handle makes a repeated call do nothing.
void SorvinUserTrackEditCtrl::hideLoadingMessage() {
    if (ValloraLoadingMessage* overlay = loadingMsg.get()) overlay->Hide();
    loadingMsg = nullptr;
}

void SorvinUserTrackEditCtrl::closeForm() {
    if (Vallora_AppViewManager* views = Vallora_AppViewManager::Instance()) views->hideView(kViewName, false);
}
