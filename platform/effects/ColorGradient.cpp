/*
 * Colour and alpha keys are sorted by time once, at construction, so that a lookup can walk
 * neighbouring keys in order. Both lists go through the same blend template separately and are
 * joined at the end, so their key times need not match.
 */
#include "platform/effects/ColorGradient.h"

#include <algorithm>
#include <cmath>

namespace plat {

ColorGradient::ColorGradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys)
    : colorKeys_(std::move(colorKeys)), alphaKeys_(std::move(alphaKeys)) {
    // Stable, so keys sharing a time keep the order given. Two such keys inside the scale make a
    // hard step: the first is read at that exact time, and just after it the blend starts from the
    // second.
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(),
                     [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(),
                     [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
}

namespace {

template <typename Key, typename Value, typename Get>
Value blend(const std::vector<Key>& keys, float t, Value none, Get get) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const float span = keys[i].time - keys[i - 1].time;
        // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25, a quarter of the way to the later key.
        const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.f;
        return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
    }
    return get(keys.back());
}

} // namespace

Color ColorGradient::evaluate(float t) const {
    // Clamping would let NaN through, since every comparison with it is false.
    if (std::isnan(t)) t = 0;
    t = std::clamp(t, 0.f, 1.f);
    const Vector3 rgb = blend(colorKeys_, t, Vector3(1, 1, 1),
                              [](const ColorKey& k) { return Vector3(k.color.r, k.color.g, k.color.b); });
    const float a = blend(alphaKeys_, t, 1.f, [](const AlphaKey& k) { return k.alpha; });
    return Color{rgb.x, rgb.y, rgb.z, a};
}

} // namespace plat
