#pragma once
// The map's position and recording parts: the geolocation service (the message receiver of the
// simulated native library), the user's position marker, the track recorder with its recovery at
// start, the route follower and the live-data dashboard.
namespace vallora {

// Builds them into the current scene. Called once by the map scene's builder.
void buildTrackRecording();

} // namespace vallora
