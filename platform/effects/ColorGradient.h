#pragma once
// A colour scale over 0..1: colour keys and alpha keys, each blended linearly between neighbours
// and held flat beyond the first and last key. Plain data; any thread may read a const one.
#include "platform/math/MathTypes.h"

#include <vector>

namespace plat {

class ColorGradient {
public:
    struct ColorKey {
        float time;
        Color color; // alpha ignored
    };
    struct AlphaKey {
        float time;
        float alpha;
    };

    ColorGradient() = default;
    // Keys in any order; they are sorted by time. No colour keys reads white, no alpha keys opaque.
    ColorGradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys = {});

    // The colour at t (clamped to 0..1; NaN reads as 0).
    Color evaluate(float t) const;

    const std::vector<ColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<AlphaKey>& alphaKeys() const { return alphaKeys_; }

private:
    std::vector<ColorKey> colorKeys_;
    std::vector<AlphaKey> alphaKeys_;
};

} // namespace plat
