#include "tracks/Vallora_trackfilteringTools.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "platform/core/World.h"

#include <algorithm>
#include <vector>

namespace {

// Value at 0-based position `rank` after sorting `values` ascending.
float medianOf(std::vector<float>& values, std::size_t rank) {
    std::sort(values.begin(), values.end());
    return values[rank];
}

} // namespace

bool Vallora_trackfilteringTools::filteringEnabled() {
    if (!plat::isMainThread()) return true;
    // Looked up without creating one: a missing configuration means the default switch.
    plat::World* world = plat::World::currentOrNull();
    if (!world) return true;
    auto found = world->findObjectsOfType<KaltoGeneralConfiguration>();
    if (found.size() != 1) return true;
    return found.front()->enableTrackFiltering;
}

std::shared_ptr<VL_LocationList>
Vallora_trackfilteringTools::getSmoothedTrack(const std::shared_ptr<VL_LocationList>& trackPoints,
                                              int smoothWindow) {
    return getSmoothedTrack(trackPoints, smoothWindow, filteringEnabled());
}

std::shared_ptr<VL_LocationList>
Vallora_trackfilteringTools::getSmoothedTrack(const std::shared_ptr<VL_LocationList>& trackPoints,
                                              int smoothWindow, bool enabled) {
    if (!trackPoints || !enabled || trackPoints->size() > kMaxFilteredPoints) return trackPoints;
    return medianFilterSimpleSort(*trackPoints, smoothWindow / 2);
}

std::shared_ptr<VL_LocationList>
Vallora_trackfilteringTools::medianFilterSimpleSort(const VL_LocationList& trackPoints, int window) {
    auto out = std::make_shared<VL_LocationList>();
    const std::size_t n = trackPoints.size();
    // A null entry cannot be measured: such a list is returned whole.
    const bool hasNull =
        std::any_of(trackPoints.begin(), trackPoints.end(), [](const auto& p) { return !p; });
    if (window < 1 || hasNull || n <= 2 * static_cast<std::size_t>(window) + 2) {
        *out = trackPoints;
        return out;
    }
    const auto w = static_cast<std::size_t>(window);
    out->reserve(n);
    for (std::size_t i = 0; i <= w; ++i)
        out->push_back(trackPoints[i]);

    std::vector<float> lat(w), lng(w), alt(w);
    const std::size_t first = w - w / 2 + 1; // window start for i = 0
    for (std::size_t i = 0; i + 2 * w + 2 < n; ++i) {
        for (std::size_t k = 0; k < w; ++k) {
            const VL_Location& p = *trackPoints[first + i + k];
            lat[k] = p.lat;
            lng[k] = p.lng;
            alt[k] = p.altitude;
        }
        const float mAlt = medianOf(alt, w / 2);
        const float mLat = medianOf(lat, w / 2);
        const float mLng = medianOf(lng, w / 2);
        out->push_back(std::make_shared<VL_Location>(mLat, mLng, mAlt, trackPoints[w + 1 + i]->dateTime));
    }
    // The end of the track is kept as its start is, so smoothed figures and lines reach the last fix.
    for (std::size_t i = n - w - 1; i < n; ++i)
        out->push_back(trackPoints[i]);
    return out;
}
