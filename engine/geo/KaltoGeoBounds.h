#pragma once
// A geographic box, axis-aligned in latitude and longitude, with an altitude range. It does not
// wrap across the 180 degree meridian. The corner records are shared with the caller, not copied.
#include "engine/geo/VL_Location.h"

#include <memory>
#include <string>

class KaltoGeoBounds {
public:
    // Both corners must be present.
    KaltoGeoBounds(std::shared_ptr<VL_Location> northWest, std::shared_ptr<VL_Location> southEast,
                   float minAlt, float maxAlt);

    std::shared_ptr<VL_Location> northWest; // largest latitude, smallest longitude
    std::shared_ptr<VL_Location> southEast;
    float minAlt = 0; // metres
    float maxAlt = 0;

    const std::shared_ptr<VL_Location>& getNorthWest() const { return northWest; }
    const std::shared_ptr<VL_Location>& getsouthEast() const { return southEast; }
    float getCenterAltitude() const { return minAlt + (maxAlt - minAlt) * 0.5f; }
    // The middle of the box at altitude 0, stamped with the current local time.
    std::shared_ptr<VL_Location> getCenterLocation() const;
    // The larger of the box's latitude and longitude spans, degrees.
    float biggestDelta() const;
    // Half the diagonal, metres.
    float getRadius() const;
    // Borders included.
    bool isInBounds(const VL_Location& location) const;
    // "northWest : <corner> southEast : <corner>".
    std::string ToString() const;
};
