/*
 * Fills a scrolling list with activities and opens the track of the one that is tapped. A request
 * for a page leaves from open() or from update(), and its answer adds the rows and moves the
 * paging counters, which update() then compares to decide whether another page is due. Answers
 * arrive later, so the callbacks hold the controller by handle and do nothing once it is gone.
 */
#include "services/VL_StravaCtrl.h"

#include "app/Vallora_AppViewManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "services/VL_StravaDataService.h"
#include "tracks/ActivityIcon.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_TrackPreviewService.h"

void VL_StravaCtrl::open() {
    if (auto* views = Vallora_AppViewManager::Instance()) views->switch2View(kViewName);
    // Page 1 with clearlist set replaces the old rows, so opening the view again does not append
    // to them.
    if (auto* ctrl = Instance()) ctrl->UpdateAndDisplayActivities(1, true);
}

void VL_StravaCtrl::UpdateAndDisplayActivities(int page, bool clearlist) {
    // Set before the request leaves, so that update(), which runs repeatedly, does not ask for the
    // next page while this one is on its way.
    currentlyLoadingNewTracks = true;
    auto* data = VL_StravaDataService::Instance();
    if (!data) return;
    plat::Handle<VL_StravaCtrl> self{this};
    data->RequestUserActivities(
        [self, page, clearlist](std::vector<StravaActivity> list) {
            VL_StravaCtrl* c = self.get();
            if (!c) return;
            // Comes before the page number is recorded, because clearList sets that number back to
            // 0.
            c->UpdateList(list, clearlist);
            c->currentlyLoadingNewTracks = false;
            // An empty page leaves the number behind. If page 3 had rows and page 4 has none,
            // currentPage is 4 and this stays 3, so update() asks for nothing more.
            if (!list.empty()) c->lastPageLoadedContainingData = page;
        },
        [self] {
            VL_StravaCtrl* c = self.get();
            if (!c) return;
            // Nothing is loading any more: the next opening starts over.
            c->currentlyLoadingNewTracks = false;
            c->hide();
        },
        page, kPerPage);
}

void VL_StravaCtrl::UpdateList(const std::vector<StravaActivity>& activities, bool clearlist) {
    if (clearlist) clearList();
    if (!listPanelTransform) return;
    std::shared_ptr<plat::Sprite> icon;
    // One sprite, that of the default activity, is looked up once and used for the whole page; the
    // type of the single activity plays no part.
    if (const VL_ActivityTypeService* types = VL_ActivityTypeService::Instance())
        icon = activitySprite(types->getDefaultActivity().get());
    plat::Handle<VL_StravaCtrl> self{this};
    for (const StravaActivity& activity : activities) {
        plat::SceneObject* row = world().instantiate(rowTemplate, listPanelTransform);
        if (!row) {
            plat::logError("No row template named " + rowTemplate);
            return;
        }
        if (auto* label = row->getComponentInChildren<plat::ui::Text>(true)) label->setText(activity.name);
        if (plat::SceneObject* type = row->find(kTrackTypeChild))
            if (auto* image = type->getComponent<plat::ui::Image>()) image->setSprite(icon);
        // The listener keeps its own copy of the activity, because the tap comes long after the
        // list passed to this method has gone.
        if (auto* button = row->getComponentInChildren<plat::ui::Button>(true))
            button->onClick().addListener([self, activity] {
                auto* data = VL_StravaDataService::Instance();
                if (!data) return;
                data->RequestUserActivityStreams(
                    [self](std::shared_ptr<VL_UserTrack> track) {
                        if (VL_StravaCtrl* c = self.get()) c->LoadTrackDetail(track);
                    },
                    activity);
            });
    }
}

void VL_StravaCtrl::clearList() {
    currentPage = 1;
    lastPageLoadedContainingData = 0;
    if (!listPanelTransform) return;
    for (std::size_t i = 0; i < listPanelTransform->childCount(); ++i) {
        plat::SceneObject* child = listPanelTransform->child(i);
        // The spinner is a child of the same list and has to survive, since update() goes on using
        // its pointer.
        if (child != loadingSpinner) world().destroy(child);
    }
}

void VL_StravaCtrl::LoadTrackDetail(const std::shared_ptr<VL_UserTrack>& track) {
    if (auto* preview = VL_TrackPreviewService::Instance())
        preview->PreviewTrack(track, false, false, std::nullopt, false);
}

void VL_StravaCtrl::logout() {
    auto* data = VL_StravaDataService::Instance();
    if (!data) return;
    plat::Handle<VL_StravaCtrl> self{this};
    data->logout([self] {
        if (VL_StravaCtrl* c = self.get()) c->hide();
    });
}

void VL_StravaCtrl::hide() {
    if (auto* views = Vallora_AppViewManager::Instance()) views->switch2View("");
}

void VL_StravaCtrl::update() {
    plat::ui::ScrollRect* scroll = scrollView.get();
    // Position 0 is the lower end of the scroll range. After page 1 brought rows both counters are
    // 1, so reaching the end raises currentPage to 2 and requests page 2; until that answer
    // arrives the loading flag blocks a second request.
    if (scroll && scroll->sceneObject().activeInHierarchy() && scroll->verticalNormalizedPosition() <= 0.f &&
        !currentlyLoadingNewTracks && lastPageLoadedContainingData >= currentPage) {
        ++currentPage;
        UpdateAndDisplayActivities(currentPage, false);
    }
    if (loadingSpinner) {
        loadingSpinner->setActive(currentlyLoadingNewTracks);
        // Rows are added under the same parent, so the spinner is moved behind them again on each
        // update.
        loadingSpinner->transform().setAsLastSibling();
    }
}
