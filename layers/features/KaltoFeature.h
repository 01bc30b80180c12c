#pragma once
// The base of everything placed on the globe above the terrain: icons and 3D models
// (KaltoMarker), lines (KaltoLine) and text labels (FastTextMarker). Features are made and removed
// through KaltoMapFeaturesService. Main thread only.
//
// A feature is a component: callers that keep one across frames hold a plat::Handle to it, since
// Delete() (or the end of its scene) destroys it at the end of that frame.
#include "engine/geo/KaltoGeoBounds.h"
#include "platform/core/Component.h"

#include <optional>

class KaltoFeature : public plat::Component {
public:
    // Removes the feature from the map and destroys it (at the end of the frame; it stops drawing
    // at once).
    virtual void Delete() = 0;
    // The feature's extent; none for a feature without one (an empty line, a text label).
    virtual std::optional<KaltoGeoBounds> getBounds() const = 0;
};
