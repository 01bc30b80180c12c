#pragma once
// The track preview, in its least form so far: it keeps the track and the options of the last
// PreviewTrack call and says so in the log; drawing the track, the camera move and the "TrackPreview"
// view come with the track screens. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class VL_UserTrack;

class VL_TrackPreviewService : public KaltoSingleton<VL_TrackPreviewService> {
public:
    static constexpr std::string_view kTypeName = "VL_TrackPreviewService";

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

private:
    std::optional<PreviewCall> last_;
    int count_ = 0;
};
