#pragma once
// The track library's list (screen "UserTracks"): the user's recorded tracks or, in its second mode,
// the saved routes, newest first (equal record dates keep the device store's order). An opening
// shows the device's list at once, then syncs with the account and shows the device's list again.
// A row tap opens its track in the track preview, read afresh from the device.
//
// The scene sets the row template, the list panel, its spinner and the title; without a list panel
// the lists are read but no row is made. A local list answer older than one already shown is
// dropped, so rows never go back to an earlier state of the store. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ValloraLoadingMessage;
class VL_UserTrack;
namespace plat {
class SceneObject;
namespace ui {
class Text;
}
} // namespace plat

class VL_UserTrackListService : public KaltoSingleton<VL_UserTrackListService> {
public:
    static constexpr std::string_view kTypeName = "VL_UserTrackListService";
    // The child of a row whose image shows the activity.
    static constexpr const char* kTrackTypeChild = "TrackType";
    static constexpr const char* kNotOpenedTerm = "UserTracks/cantOpenTrack";

    // Set by the scene.
    std::string rowTemplate;
    plat::Handle<plat::SceneObject> ListPanel;
    plat::Handle<plat::SceneObject> listLoadingSpinner;
    plat::Handle<plat::ui::Text> pageTitle;

    bool loadRoutes = false;
    bool loadingLocalTracks = false;
    bool loadingServerTracks = false;
    plat::Handle<ValloraLoadingMessage> loadingMessage;

    // Shows the recorded tracks, then the routes.
    void updateTrackList();
    void UpdateRouteList();
    // Opens that track as a row tap does; no GUID (or an empty one) does nothing.
    void displayUserTrack(const std::optional<std::string>& guid);
    // Removes every row (the spinner stays).
    void clearList();

    // The GUIDs of the rows shown, top to bottom (rows being removed left out).
    std::vector<std::string> shownGUIDs() const;

protected:
    void update() override;

private:
    void openList(bool routes);
    void refreshFromLocalStorage();
    void showTracks(std::vector<std::shared_ptr<VL_UserTrack>> tracks);
    void addRow(plat::SceneObject& panel, const VL_UserTrack& track);
    void LoadTrackDetail(const std::string& guid);
    void openReadTrack(std::shared_ptr<VL_UserTrack> track);

    // Reads and syncs may overlap (two openings in a row): the flags stay set until the last ends.
    int pendingLocalReads_ = 0;
    int pendingSyncs_ = 0;
    long nextRead_ = 0, lastShownRead_ = -1;
    std::vector<std::pair<plat::Handle<plat::SceneObject>, std::string>> rows_;
};
