#pragma once
// The track preview's screen: its panels (standard, save, statistics, share), the statistic labels,
// the altitude profile, the sharing actions and the GPX export, and the buttons that leave the
// preview (replay, view on the map, follow, back to the list, delete). The 3D side and the figures are
// VL_TrackPreviewService's. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/geo/VL_Location.h"
#include "platform/core/Handle.h"
#include "platform/core/Result.h"
#include "platform/math/MathTypes.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PostProcessDepthSeeTrough;
namespace plat {
class LineChart;
}
class VL_UserTrack;
namespace plat {
class Camera;
class MeshRenderer;
class RenderTexture;
class SceneObject;
class ShareSheet;
class Texture;
enum class ShareResult;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace plat

class VL_TrackPreviewCtrl : public KaltoSingleton<VL_TrackPreviewCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_TrackPreviewCtrl";
    static constexpr const char* kShareText = "Just finished recording a track with @vallora";
    static constexpr const char* kDeleteTerm = "TrackDetails/deleteConfirmationMessage";
    static constexpr const char* kAltitudeCategory = "Altitude";
    static constexpr int kRenderSize = 1024;
    static constexpr int kMaxChartPoints = 500;

    using ObjectRef = plat::Handle<plat::SceneObject>;
    using TextRef = plat::Handle<plat::ui::Text>;

    ObjectRef StandardPanel, SaveTrackPanel, StatsPanel, SharePanel, Background;
    plat::Handle<plat::ui::Image> SharePanelMapPreviewImg;
    plat::Handle<plat::MeshRenderer> renderBackgroundImg; // the picture in the share composition
    ObjectRef editTrackBtn, deleteTrackBtn;
    plat::Handle<plat::Camera> renderCamera;
    std::shared_ptr<plat::RenderTexture> renderTexture;
    TextRef totalDurationDisplay, totalDistanceDisplay, averageSpeedDisplay, totalElevationGainDisplay,
        totalElevationLossDisplay, minAltDisplay, maxAltDisplay, averageElevationGainSpeedDisplay;
    TextRef duration1, duration2, duration3, distance1, distance2, distance3, elevation1, elevation2,
        elevation3;
    plat::Handle<plat::LineChart> altitudeGraph;
    ObjectRef eleSpeedContainer;
    plat::Handle<PostProcessDepthSeeTrough> postprocess;
    std::shared_ptr<plat::ShareSheet> shareSheet;

    // The list reload after a delete (routes or tracks), for tests. Absent: the track library's.
    static inline std::function<void(bool routes)> reloadTrackList;

    void init();
    void resetDisplay();
    void updateStatsDisplay();
    void updateChart();
    void quitPreview();

    void switchToStandardView();
    void switchToSaveTrackView();
    void switchToStatsView();
    void editTrack();
    void deleteTrack();
    void replay();
    void viewTrack();
    void followAsRoute();
    void backToList();
    void share();
    void shareLink();
    void ShareMapPreview();
    void SharePhoto();
    void ShareScreenShotUsingShareSheet();
    void exportGPX();
    void OnShareSheetClosed(plat::ShareResult result);

    // Puts the picture into the share composition, renders it and shares it as a JPEG image, then
    // back to the standard view. Null (no picture could be read): straight back.
    void renderAndShare(std::shared_ptr<plat::Texture> texture);
    // Reads the map picture of the see-through effect into the share panel's image.
    void showMapPicture();

    // The profile's points: x = point index, y = altitude; every point below 500 points, else every
    // (count / 500)th; the last point is left out.
    static std::vector<plat::Vector2> altitudeProfile(const VL_LocationList& points);
    const std::vector<plat::Vector2>& chartPoints() const { return chartPoints_; }
    // The map picture the share panel shows (null until one could be read).
    const std::shared_ptr<plat::Texture>& mapPicture() const { return mapPicture_; }
    // "vallora_<GUID>.gpx" in the cache folder; fails for a GUID that cannot be a file name.
    static plat::Result<std::filesystem::path> gpxExportPath(const std::string& guid);
    // The last export's file and result (tests).
    const std::filesystem::path& lastExportFile() const { return lastExportFile_; }

protected:
    void awake() override;

private:
    std::shared_ptr<VL_UserTrack> track() const;
    void showOnly(plat::SceneObject* panel);
    void makeRenderTexture();
    void shareUrlText(plat::ShareSheet& sheet);

    std::vector<plat::Vector2> chartPoints_;
    std::shared_ptr<plat::Texture> mapPicture_;
    std::filesystem::path lastExportFile_;
};
