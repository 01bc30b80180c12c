#pragma once
// The 3D side of the track preview: the track drawn in red, an invisible centre marker the camera
// follows, the clip sphere published to the terrain shaders, the shadow disc with the distance and
// duration texts, the statistics (computed on a background job) and the local save. The screen
// itself is VL_TrackPreviewCtrl. `previewEnabled` says whether a preview is shown: the map legend
// keeps the slope legend out of its way. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/geo/VL_Location.h"
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"
#include "platform/text/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class KaltoLine;
class KaltoMarker;
class VL_UserTrack;
namespace plat {
class SceneObject;
struct Sprite;
namespace ui {
class Text;
}
} // namespace plat

// The figures of one track as the preview shows them.
struct VL_TrackPreviewStats {
    plat::TimeSpan totalDuration;
    float totalDistance = 0;
    float averageSpeed = 0;
    float totalElevationGain = 0;
    float totalElevationLoss = 0;
    float maxAltitude = 0;
    float minAltitude = 0;
    float averageElevationGainSpeed = 0;
};

class VL_TrackPreviewService : public KaltoSingleton<VL_TrackPreviewService> {
public:
    static constexpr std::string_view kTypeName = "VL_TrackPreviewService";
    static constexpr const char* kView = "TrackPreview";
    static constexpr const char* kSaveFailedTerm = "recordresume/savefailed";
    static constexpr float kClipMargin = 500.f; // metres added to the bounds' radius
    static constexpr float kZoomPerClipDistance = 4.5f;
    static constexpr float kBearing = 45.f;
    static constexpr float kTilt = -65.f;
    static constexpr float kShowDurationAbove = 60.f; // seconds

    float ClipingDistance = 1000;
    bool previewEnabled = false; // true while a track preview is shown
    std::shared_ptr<plat::Sprite> testIcon;
    std::shared_ptr<VL_Location> center;
    float TextAngleShift = 25;
    plat::Handle<plat::SceneObject> shadow;
    plat::Handle<plat::ui::Text> distanceText, durationText;
    plat::Handle<plat::SceneObject> ValloraLogo;
    plat::TimeSpan totalDuration;
    float totalDistance = 0;
    float averageSpeed = 0;
    float totalElevationGain = 0, totalElevationLoss = 0;
    float maxAltitude = 0, minAltitude = 0;
    float averageElevationGainSpeed = 0;
    plat::Handle<KaltoMarker> centerMarker;
    std::shared_ptr<VL_UserTrack> trackData;

    struct PreviewCall {
        std::shared_ptr<VL_UserTrack> trackData;
        bool saveTrack = false;
        bool showStandardViewAfterSaving = false;
        std::optional<std::string> trackurl;
        bool viewTrackDirectly = false;
    };

    void PreviewTrack(std::shared_ptr<VL_UserTrack> trackData, bool saveTrack,
                      bool showStandardViewAfterSaving, std::optional<std::string> trackurl,
                      bool viewTrackDirectly);

    // The last call, or absent.
    const std::optional<PreviewCall>& lastPreview() const { return last_; }
    int previewCount() const { return count_; }

    // Statistics job, then the disc texts and the screen's labels; the chart at once.
    void showstats();
    void hidestats();
    void enableShadowAndDistance(bool enable);
    void centerview();
    // Stores the track locally (modified now, public), then starts the sync whatever the result; a
    // failure says so in a box. A recording's own file is the recorder's: it keeps it until its store.
    void SaveTrack();
    // The figures of `points` over their smoothed copy (any thread; the smoothing switch is read
    // where the list is given). NaN figures of a zero duration stay NaN here.
    static VL_TrackPreviewStats computeStats(std::shared_ptr<VL_LocationList> points, bool filteringEnabled);
    void quitPreview();

    // The drawn line of the track, or null.
    KaltoLine* trackLine() const;
    // The track drawn on the normal map (smoothed) after the preview closed; its line or null.
    KaltoLine* showOnMap(const std::shared_ptr<VL_UserTrack>& track);

    // The globals the terrain shaders read for the clip sphere.
    static void publishClipGlobals(const plat::Vector3& worldPosition, float distance, bool enabled);
    // Disc texts of these figures, in the user's units.
    static std::string discDistanceText(float metres);
    // Whether the statistics of the open track have come back.
    bool statsReady() const { return statsReady_; }
    // Statistics jobs started so far (tests).
    int statsRuns() const { return statsRuns_; }

protected:
    void start() override { hidestats(); }
    void update() override;

private:
    void applyStats(const VL_TrackPreviewStats& s);
    void fillDisc();
    // The track on the map (smoothed, red), and its removal.
    KaltoLine* drawLine();
    void removeLine();

    std::optional<PreviewCall> last_;
    int count_ = 0;
    bool clipActive_ = false; // the open track has bounds to clip around
    bool statsReady_ = false;
    int statsRuns_ = 0;
    std::uint64_t generation_ = 0; // a stats job of an earlier preview writes nothing
};
