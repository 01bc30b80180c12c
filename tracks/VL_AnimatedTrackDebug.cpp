/*
 * Logs replay requests as text and keeps the address and track of the latest.
 */
#include "tracks/VL_AnimatedTrackDebug.h"

#include <fmt/format.h>

void VL_AnimatedTrackDebug::startNewReplay(const std::string& url, std::shared_ptr<VL_UserTrack> track) {
    // Runs before the move below, which leaves track empty.
    calls.push_back(fmt::format("startNewReplay({}, {})", url, track ? "track" : "none"));
    replayUrl = url;
    replayTrack = std::move(track);
}
