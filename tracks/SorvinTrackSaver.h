#pragma once
// Turns the points of a finished recording into a new track and opens it in the track preview for
// saving. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/geo/VL_Location.h"

#include <memory>
#include <string_view>

class VL_ActivityType;
class VL_UserTrack;

class SorvinTrackSaver : public KaltoSingleton<SorvinTrackSaver> {
public:
    static constexpr std::string_view kTypeName = "SorvinTrackSaver";

    // Logs "saveTrack"; with more than 2 points a new track of them (see newTrack) opens in the
    // preview with saving on. Fewer points open nothing.
    void saveTrack(std::shared_ptr<VL_LocationList> points, std::shared_ptr<VL_ActivityType> activityType);
    // The same for a track the recorder built with newTrack and has already stored: the preview's
    // own save then rewrites that track's files instead of adding a second track.
    void saveTrack(std::shared_ptr<VL_UserTrack> recorded);

    // The track of a recording: the points list itself, named "Track : " and the last point's
    // date-time, recorded now, public, with that activity (none when null).
    static std::shared_ptr<VL_UserTrack> newTrack(std::shared_ptr<VL_LocationList> points,
                                                  std::shared_ptr<VL_ActivityType> activityType);

private:
    static void openPreview(std::shared_ptr<VL_UserTrack> track);
};
