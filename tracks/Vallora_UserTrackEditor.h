#pragma once
// Opens a track or route in the "TrackForm" screen. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <memory>
#include <string_view>

class VL_UserTrack;

class Vallora_UserTrackEditor : public KaltoSingleton<Vallora_UserTrackEditor> {
public:
    static constexpr std::string_view kTypeName = "Vallora_UserTrackEditor";

    // Shows the screen, then fills its form from the track. newTrack: the track is not in the
    // device store yet (its save creates it).
    void startTrackEdit(std::shared_ptr<VL_UserTrack> track, bool newTrack);
};
