#include "tracks/VL_TrackPreviewService.h"

#include "platform/core/Log.h"
#include "tracks/VL_UserTrack.h"

void VL_TrackPreviewService::PreviewTrack(std::shared_ptr<VL_UserTrack> trackData, bool saveTrack,
                                          bool showStandardViewAfterSaving,
                                          std::optional<std::string> trackurl, bool viewTrackDirectly) {
    const std::size_t points = trackData && trackData->TrackPoints ? trackData->TrackPoints->size() : 0;
    plat::logInfoF("Track preview: {} ({} points)", trackData ? trackData->TrackName : std::string("none"),
                   points);
    last_ = PreviewCall{std::move(trackData), saveTrack, showStandardViewAfterSaving, std::move(trackurl),
                        viewTrackDirectly};
    ++count_;
}
