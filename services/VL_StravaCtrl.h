#pragma once
// The fitness service's activity list (view "Strava"): pages of 10 activities, loaded page after
// page while the list is scrolled to its end; a row opens its activity's track in the track
// preview. Paging stops at the first empty page. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"
#include "services/StravaActivity.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VL_UserTrack;
namespace plat {
class SceneObject;
namespace ui {
class ScrollRect;
}
} // namespace plat

class VL_StravaCtrl : public KaltoSingleton<VL_StravaCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_StravaCtrl";
    static constexpr const char* kViewName = "Strava";
    static constexpr int kPerPage = 10;
    // The child of a row whose image shows the activity type.
    static constexpr const char* kTrackTypeChild = "TrackType";

    // Set by the scene: the list's container, the row template (its name), the scroll view and the
    // spinner kept inside the list.
    plat::SceneObject* listPanelTransform = nullptr;
    std::string rowTemplate;
    plat::Handle<plat::ui::ScrollRect> scrollView;
    plat::SceneObject* loadingSpinner = nullptr;

    int currentPage = 1;
    int lastPageLoadedContainingData = 0;
    bool currentlyLoadingNewTracks = false;

    void UpdateAndDisplayActivities(int page, bool clearlist);
    void UpdateList(const std::vector<StravaActivity>& activities, bool clearlist);
    void clearList();
    void LoadTrackDetail(const std::shared_ptr<VL_UserTrack>& track);
    void logout();
    void hide();

    // What the side menu does: opens the view and loads the first page.
    static void open();

protected:
    void update() override;
};
