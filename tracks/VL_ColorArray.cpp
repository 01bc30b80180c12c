/*
 * Draws a palette colour at random without immediate repeats.
 */
#include "tracks/VL_ColorArray.h"

plat::Color VL_ColorArray::getRandomColor() {
    if (colors.empty()) {
        plat::logError("No colors available!");
        return {1, 1, 1, 1};
    }
    // Must precede the loop below, which could never leave index 0 with one colour.
    if (colors.size() == 1) return colors.front();
    std::uniform_int_distribution<int> pick(0, static_cast<int>(colors.size()) - 1);
    int index = pick(rng_);
    while (index == lastColorIndex)
        index = pick(rng_);
    lastColorIndex = index;
    return colors[static_cast<std::size_t>(index)];
}
