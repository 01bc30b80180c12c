#pragma once
// The palette the app draws user tracks, live pilots and replays with. The Map scene sets the
// colours. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/math/MathTypes.h"

#include <random>
#include <string_view>
#include <vector>

class VL_ColorArray : public KaltoSingleton<VL_ColorArray> {
public:
    static constexpr std::string_view kTypeName = "VL_ColorArray";

    std::vector<plat::Color> colors;
    int lastColorIndex = -1; // the entry the last draw returned

    // White (and the error "No colors available!") without colours; the only colour when there is
    // one; otherwise a uniformly drawn entry that differs from the one returned last.
    plat::Color getRandomColor();

    // Tests: makes the draws repeatable.
    void seed(unsigned value) { rng_.seed(value); }

private:
    std::mt19937 rng_{std::random_device{}()};
};
