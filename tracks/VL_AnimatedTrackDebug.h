#pragma once
// The replay of one or several tracks. For now it keeps what it was asked to replay; the replay view
// comes with the replays. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VL_UserTrack;

class VL_AnimatedTrackDebug : public KaltoSingleton<VL_AnimatedTrackDebug> {
public:
    static constexpr std::string_view kTypeName = "VL_AnimatedTrackDebug";

    std::string replayUrl;
    std::shared_ptr<VL_UserTrack> replayTrack;
    std::vector<std::string> calls;

    // A replay document at url when no track is given, else that track.
    void startNewReplay(const std::string& url, std::shared_ptr<VL_UserTrack> track);
};
