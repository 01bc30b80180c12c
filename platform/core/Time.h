#pragma once
// Frame time of the current world. Scaled time stops while timeScale is 0; unscaled time does not.
#include <cstdint>

namespace plat {

struct Time {
    std::int64_t frameCount = 0; // frames begun so far; the first frame is 1
    float deltaTime = 0;         // scaled seconds of this frame
    float unscaledDeltaTime = 0; // seconds of this frame
    double time = 0;             // scaled seconds since the world started
    double unscaledTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;        // seconds of scaled time per fixed step
    float maximumDeltaTime = 0.3333333f; // a longer frame is clamped to this
    int targetFrameRate = -1;            // frames a second a window holds to; -1 (or 0): uncapped
};

} // namespace plat
