/*
 * Shows the stored tracks or the stored routes as rows in a panel, one mode at a time. Opening a
 * list reads the local store at once, then asks for a cloud sync and reads the store again when
 * that reports back. Pending reads and syncs are counted, and update() turns the resulting flags
 * into the spinner's visibility. Clicking a row leads through LoadTrackDetail to a deferred read
 * and then to the preview. Asynchronous callbacks hold a handle to the service and do nothing once
 * it is gone.
 */
#include "tracks/VL_UserTrackListService.h"

#include "app/SorvinLoadingMessageDisplay.h"
#include "app/VL_ExecuteNextFrameService.h"
#include "app/VL_LazyLoadedImage.h"
#include "app/ValloraLoadingMessage.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/ValloraUrls.h"
#include "tracks/ActivityIcon.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_CloudSyncService.h"
#include "tracks/VL_TrackPreviewService.h"
#include "tracks/VL_UserTrack.h"
#include "tracks/VL_UserTrackLocalPersistanceHandler.h"

#include <algorithm>
#include <utility>

namespace {

std::string tr(std::string_view term) {
    return plat::LocalizationManager::instance().getTranslation(term);
}

} // namespace

void VL_UserTrackListService::updateTrackList() {
    openList(false);
}

void VL_UserTrackListService::UpdateRouteList() {
    openList(true);
}

void VL_UserTrackListService::openList(bool routes) {
    if (plat::ui::Text* title = pageTitle.get())
        title->setText(tr(routes ? "Routes/WindowTitle" : "UserTracks/WindowTitle"));
    // Rows of the other mode go at once; rows of the same mode stay until the new list is read.
    if (loadRoutes != routes) clearList();
    // Must be set before the refresh: showTracks filters by the mode current when a read finishes,
    // not the one in which it began.
    loadRoutes = routes;
    refreshFromLocalStorage();

    VL_CloudSyncService* sync = VL_CloudSyncService::Instance();
    if (!sync) return;
    // A count rather than a flag, because reopening the list can start a second sync while the
    // first still runs; the loading flag falls only when the last one reports.
    ++pendingSyncs_;
    loadingServerTracks = true;
    plat::Handle<VL_UserTrackListService> self{this};
    sync->SyncTracks([self] {
        VL_UserTrackListService* s = self.get();
        if (!s) return;
        // Started before the sync flag is lowered, so the spinner does not drop out between the
        // sync and the new read.
        s->refreshFromLocalStorage();
        plat::logInfo("trackSyncDone");
        s->pendingSyncs_ = std::max(0, s->pendingSyncs_ - 1);
        s->loadingServerTracks = s->pendingSyncs_ > 0;
    });
}

void VL_UserTrackListService::refreshFromLocalStorage() {
    plat::logInfo("Refreshing list from local storage");
    ++pendingLocalReads_;
    loadingLocalTracks = true;
    const long read = nextRead_++;
    plat::Handle<VL_UserTrackListService> self{this};
    VL_UserTrackLocalPersistanceHandler().List(
        [self, read](std::vector<std::shared_ptr<VL_UserTrack>> tracks, PersistanceActionStatus) {
            VL_UserTrackListService* s = self.get();
            if (!s) return;
            // Lowered before the age check below, since a read whose result is discarded has
            // finished all the same.
            s->pendingLocalReads_ = std::max(0, s->pendingLocalReads_ - 1);
            s->loadingLocalTracks = s->pendingLocalReads_ > 0;
            // Jobs may finish out of order: an older picture of the store never replaces a newer one.
            if (read < s->lastShownRead_) return;
            // If reads 4 and 5 are under way and 5 finishes first, this becomes 5 and the late
            // result of 4 is dropped.
            s->lastShownRead_ = read;
            s->showTracks(std::move(tracks));
        });
}

void VL_UserTrackListService::showTracks(std::vector<std::shared_ptr<VL_UserTrack>> tracks) {
    clearList();
    // Null entries have to go before the sort, whose comparison dereferences both sides.
    std::erase_if(tracks,
                  [this](const std::shared_ptr<VL_UserTrack>& t) { return !t || t->IsRoute != loadRoutes; });
    // Newest first. Comparing UTC ticks makes the order independent of how each date is expressed,
    // and the stable sort keeps tracks with equal dates in the order the store gave them.
    std::stable_sort(tracks.begin(), tracks.end(), [](const auto& a, const auto& b) {
        return a->RecordDate.toUniversalTime().ticks() > b->RecordDate.toUniversalTime().ticks();
    });
    plat::SceneObject* panel = ListPanel.get();
    if (!panel) return;
    for (const auto& track : tracks)
        addRow(*panel, *track);
}

void VL_UserTrackListService::addRow(plat::SceneObject& panel, const VL_UserTrack& track) {
    plat::SceneObject* row = world().instantiate(rowTemplate, &panel);
    if (!row) {
        plat::logError("No row template named " + rowTemplate);
        return;
    }
    // Pairs the row with its GUID so that shownGUIDs() can report what is on screen.
    rows_.emplace_back(row, track.GUID);
    if (auto* name = row->getComponentInChildren<plat::ui::Text>(true)) name->setText(track.TrackName);
    if (plat::SceneObject* type = row->find(kTrackTypeChild)) {
        std::shared_ptr<plat::Sprite> icon;
        if (track.ActivityType)
            if (const VL_ActivityTypeService* types = VL_ActivityTypeService::Instance())
                icon = activitySprite(types->getActivityTypeWithId(track.ActivityType->ServerID()).get());
        if (auto* image = type->getComponent<plat::ui::Image>()) image->setSprite(icon);
        // Without an icon the image would show as a plain square.
        type->setActive(icon != nullptr);
    }
    auto* thumbnail = row->getComponentInChildren<VL_LazyLoadedImage>(true);
    if (thumbnail && !track.GUID.empty())
        thumbnail->loadImage(ValloraUrls::getUrlForUserTrack(track.GUID) + "/thumbnail", true);
    if (auto* button = row->getComponentInChildren<plat::ui::Button>(true)) {
        plat::Handle<VL_UserTrackListService> self{this};
        // The listener outlives the track reference, so it keeps its own copy of the GUID. A row
        // without one stays visible but does nothing when clicked.
        button->onClick().addListener([self, guid = track.GUID] {
            if (VL_UserTrackListService* s = self.get(); s && !guid.empty()) s->LoadTrackDetail(guid);
        });
    }
}

void VL_UserTrackListService::clearList() {
    // The bookkeeping is emptied even when there is no panel left to clear.
    rows_.clear();
    plat::SceneObject* panel = ListPanel.get();
    if (!panel) return;
    plat::SceneObject* spinner = listLoadingSpinner.get();
    // Outside a frame a destroy is immediate: the children are taken first.
    std::vector<plat::SceneObject*> children;
    for (std::size_t i = 0; i < panel->childCount(); ++i)
        children.push_back(panel->child(i));
    for (plat::SceneObject* child : children) {
        // The spinner can be a child of the same panel and must survive the clearing; children
        // already being destroyed are not destroyed twice.
        if (child == spinner || child->destroyPending()) continue;
        // Out of the layout at once; the object itself goes at the end of the frame.
        child->setActive(false);
        world().destroy(child);
    }
}

std::vector<std::string> VL_UserTrackListService::shownGUIDs() const {
    std::vector<std::string> out;
    // A destroyed row can remain until the end of the frame, so pending ones are left out.
    for (const auto& [row, guid] : rows_)
        if (plat::SceneObject* r = row.get(); r && !r->destroyPending()) out.push_back(guid);
    return out;
}

void VL_UserTrackListService::displayUserTrack(const std::optional<std::string>& guid) {
    if (!guid || guid->empty()) return;
    LoadTrackDetail(*guid);
}

void VL_UserTrackListService::LoadTrackDetail(const std::string& guid) {
    // Reuses the overlay from an earlier opening while it still exists; a new one is requested
    // only when the handle is empty.
    if (ValloraLoadingMessage* overlay = loadingMessage.get())
        overlay->Show("");
    else if (SorvinLoadingMessageDisplay* display = SorvinLoadingMessageDisplay::Instance())
        loadingMessage = display->displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "");
    plat::Handle<VL_UserTrackListService> self{this};
    // Put off by one frame so the overlay can appear before the work starts. The service may
    // vanish during that frame, so the handle is checked again. Without the frame service the read
    // starts immediately.
    auto read = [self, guid] {
        if (!self.get()) return;
        VL_UserTrackLocalPersistanceHandler().Read(
            guid, [self](std::shared_ptr<VL_UserTrack> track, PersistanceActionStatus) {
                if (VL_UserTrackListService* s = self.get()) s->openReadTrack(std::move(track));
            });
    };
    if (VL_ExecuteNextFrameService* later = VL_ExecuteNextFrameService::Instance())
        later->executeNextFrame(std::move(read));
    else
        read();
}

void VL_UserTrackListService::openReadTrack(std::shared_ptr<VL_UserTrack> track) {
    // A track that is gone from the device (or cannot be read) is said so, not opened empty.
    if (!track) {
        if (ValloraLoadingMessage* overlay = loadingMessage.get()) overlay->Hide();
        plat::logWarning("Track not opened: not found on the device");
        KaltoMessageBoxManager::newOkMessageBoxNoAction(tr(kNotOpenedTerm));
        return;
    }
    if (VL_TrackPreviewService* preview = VL_TrackPreviewService::Instance())
        preview->PreviewTrack(std::move(track), false, false, std::nullopt, false);
    // Hidden after the preview call returns, and also when there is no preview service, so the
    // full-screen overlay cannot stay up.
    if (ValloraLoadingMessage* overlay = loadingMessage.get()) overlay->Hide();
}

void VL_UserTrackListService::update() {
    plat::SceneObject* spinner = listLoadingSpinner.get();
    if (!spinner) return;
    const bool loading = loadingLocalTracks || loadingServerTracks;
    spinner->setActive(loading);
    // Repeated every frame while loading, so the spinner stays the first child as rows come and
    // go.
    if (loading) spinner->transform().setAsFirstSibling();
}
