#pragma once
// Median smoothing of a track's points before it is measured, drawn or replayed. Pure functions of
// their input; any thread (the switch of the globe configuration is read only on the main thread).
#include "engine/geo/VL_Location.h"

#include <cstddef>
#include <memory>

class Vallora_trackfilteringTools {
public:
    // Longer tracks are measured, drawn and replayed with their own points.
    static constexpr std::size_t kMaxFilteredPoints = 14999;

    // A new smoothed list, or the same list object when the filter does not run: more than
    // kMaxFilteredPoints points, or filtering switched off. The input is never changed. This form
    // takes the switch from the globe configuration (on when there is none, or off the main thread).
    static std::shared_ptr<VL_LocationList>
    getSmoothedTrack(const std::shared_ptr<VL_LocationList>& trackPoints, int smoothWindow);
    static std::shared_ptr<VL_LocationList>
    getSmoothedTrack(const std::shared_ptr<VL_LocationList>& trackPoints, int smoothWindow,
                     bool filteringEnabled);

    // The globe configuration's switch as seen from the calling thread (see above).
    static bool filteringEnabled();

    // Always a new list. With n points and window w > 0: the first w + 1 points unchanged, then one
    // point per window of w points (per-coordinate medians, dated like the window's centre, bearing
    // and accuracies 0), then the last w + 1 points unchanged, so the track keeps both ends and
    // its length. Lists too short for one median window (n <= 2w + 2) and windows below 1 come back
    // whole. The points kept unchanged are the same records as the input's.
    static std::shared_ptr<VL_LocationList> medianFilterSimpleSort(const VL_LocationList& trackPoints,
                                                                   int window);
};
