#pragma once
// The user tracks drawn on the globe, each in its own palette colour, one line per GUID. Lives for
// the whole run; a track stays drawn until it is removed or the map is cleared. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VL_UserTrack;

class SorvinUserTracksVisualisationManager : public KaltoSingleton<SorvinUserTracksVisualisationManager> {
public:
    static constexpr std::string_view kTypeName = "SorvinUserTracksVisualisationManager";
    static constexpr float kLineWidth = 0.38f;
    static constexpr int kSmoothWindow = 10;

    // The tracks drawn now, in the order they were added; each holds its line in kaltoLine.
    std::vector<std::shared_ptr<VL_UserTrack>> loadedTracks;

    // Draws the track (its smoothed points unless nofilter) as a see-through line in a palette
    // colour, after removing any line of the same GUID (or of the same record), so a track is never
    // drawn twice. Null does nothing.
    void addTrack(std::shared_ptr<VL_UserTrack> track, bool nofilter);
    // Deletes the line of the loaded track with this GUID (its kaltoLine is cleared) and forgets the
    // track; nothing when none has it.
    void removeTrack(const std::string& guid);
    // Deletes every line and forgets every track.
    void clearMap();
    bool anyTrackLoaded() const { return !loadedTracks.empty(); }
    bool isTrackLoadedOnMap(const std::string& guid) const;

private:
    void forget(std::size_t index);
};
