#pragma once
// Holds the marker of the device's own position: created at the first fix, placed at every fix and
// turned each frame to the circular mean of the last 90 valid compass headings while enableHeading
// is set. The marker is absent until the first position fix places it; the globe camera's
// first-person view follows it and takes its pivot height from it. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

class KaltoMarker;
class VL_Location;
namespace plat {
class Sprite;
}

class KaltoUserMarkerDisplay : public KaltoSingleton<KaltoUserMarkerDisplay> {
public:
    static constexpr std::string_view kTypeName = "KaltoUserMarkerDisplay";
    static constexpr std::size_t kMaxHeadingValues = 90;

    std::shared_ptr<plat::Sprite> sprite;
    // Held weakly: a marker removed from the map reads as absent.
    plat::Handle<KaltoMarker> marker;
    bool firstUpdate = true;
    bool enableHeading = true;
    std::deque<float> headingValues; // oldest first

    // The device-position marker, or null before the first fix.
    KaltoMarker* getMarker() const { return marker.get(); }
    KaltoMarker* getUserMarker() const { return marker.get(); }
    void enableMarkerDisplay(bool enabled);
    void updateMarker(std::shared_ptr<VL_Location> fix, bool dataReceivedWhileInBackground);

    static float NormalizeHeading(float heading);
    // Degrees in [0, 360); an empty list gives 0.
    template <typename Container>
    static float CalculateCircularAverage(const Container& angles);

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    std::uint64_t listenerId_ = 0;
    bool listening_ = false;
};

float circularAverageOf(const float* angles, std::size_t count, std::size_t stride = 1);

template <typename Container>
float KaltoUserMarkerDisplay::CalculateCircularAverage(const Container& angles) {
    std::vector<float> v(angles.begin(), angles.end());
    return circularAverageOf(v.data(), v.size());
}
