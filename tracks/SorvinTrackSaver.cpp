/*
 * Lets a finished recording through to the preview only when it has enough points. Bare points are
 * first wrapped by newTrack, while a track that is already built passes on unchanged; both ways
 * end in openPreview.
 */
#include "tracks/SorvinTrackSaver.h"

#include "platform/core/Log.h"
#include "tracks/VL_TrackPreviewService.h"
#include "tracks/VL_TrackRecorderSeams.h"
#include "tracks/VL_UserTrack.h"

#include <optional>

namespace {

std::size_t pointCount(const VL_LocationList* points) {
    return points ? points->size() : 0;
}

} // namespace

// A null list becomes an empty one, so the new track always has a list to work on.
std::shared_ptr<VL_UserTrack> SorvinTrackSaver::newTrack(std::shared_ptr<VL_LocationList> points,
                                                         std::shared_ptr<VL_ActivityType> activityType) {
    if (!points) points = std::make_shared<VL_LocationList>();
    auto track = std::make_shared<VL_UserTrack>(std::move(points));
    // Assigned only when given, so a null argument leaves whatever the track's constructor set.
    if (activityType) track->ActivityType = std::move(activityType);
    return track;
}

void SorvinTrackSaver::saveTrack(std::shared_ptr<VL_LocationList> points,
                                 std::shared_ptr<VL_ActivityType> activityType) {
    plat::logInfo("saveTrack");
    // Two points are still too few; three are the least that open the preview.
    if (pointCount(points.get()) <= 2) return;
    openPreview(newTrack(std::move(points), std::move(activityType)));
}

void SorvinTrackSaver::saveTrack(std::shared_ptr<VL_UserTrack> recorded) {
    plat::logInfo("saveTrack");
    if (!recorded || pointCount(recorded->TrackPoints.get()) <= 2) return;
    openPreview(std::move(recorded));
}

void SorvinTrackSaver::openPreview(std::shared_ptr<VL_UserTrack> track) {
    // The hook takes the place of the preview service when it is set; the two are never both
    // called.
    if (VL_TrackRecorderSeams::openTrackPreview) {
        VL_TrackRecorderSeams::openTrackPreview(std::move(track));
        return;
    }
    if (VL_TrackPreviewService* preview = VL_TrackPreviewService::Instance())
        preview->PreviewTrack(std::move(track), true, false, std::nullopt, false);
}
