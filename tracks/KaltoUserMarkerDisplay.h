#pragma once
// Holds the marker of the device's own position. The marker is absent until the first position fix
// places it; the globe camera's first-person view follows it and takes its pivot height from it.
// Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <string_view>

class KaltoMarker;

class KaltoUserMarkerDisplay : public KaltoSingleton<KaltoUserMarkerDisplay> {
public:
    static constexpr std::string_view kTypeName = "KaltoUserMarkerDisplay";

    // Held weakly: a marker removed from the map reads as absent.
    plat::Handle<KaltoMarker> marker;

    // The device-position marker, or null before the first fix.
    KaltoMarker* getMarker() const { return marker.get(); }
};
