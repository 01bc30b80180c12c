#pragma once
// The map's position and recording parts: the geolocation service (the message receiver of the
// simulated native library), the user's position marker, the track recorder with its recovery at
// start, the route follower and the live-data dashboard.
#include "platform/device/SimPositionSource.h"

#include <cstdint>
#include <vector>

namespace vallora {

// Builds them into the current scene. Called once by the map scene's builder.
void buildTrackRecording();

// The scripted walk of VALLORA_POSITION_SOURCE=walk: about 1.1 km in the sample area, a fix a second
// from `startUtcTicks`.
std::vector<plat::SimFix> sampleAreaWalk(std::int64_t startUtcTicks);

} // namespace vallora
