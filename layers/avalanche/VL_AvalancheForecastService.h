#pragma once
// The avalanche layer: one icon per warning region with a danger rating today, showing the region's
// highest level (1 to 5); a tap opens the region's bulletin. Answers belong to the switch-on that
// asked for them: one arriving after a switch-off or a newer switch-on is dropped. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "layers/VL_MarkerPlacer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
struct Sprite;
}

class VL_AvalancheForecastService : public KaltoSingleton<VL_AvalancheForecastService> {
public:
    static constexpr std::string_view kTypeName = "VL_AvalancheForecastService";
    static constexpr std::string_view kViewName = "AvalancheForecast";

    std::array<std::shared_ptr<plat::Sprite>, 5> riskSprites{};
    std::vector<IVL_MarkerPlacer::MarkerId> riskMarkers;
    bool showRiskMarkers = false;

    // The bulletin service's base + "/eaws_bulletins/", and the region centroid file.
    static std::string forecastUrl();
    static std::string centroidsUrl();
    // The day's folder name, today's local date "yyyy-MM-dd".
    static std::string today();

    void toggleRiskMarkerDisplay();
    bool isAvalancheRiskMarkersEnabled() const { return showRiskMarkers; }
    void requestAndShowMarkers();
    void hideMarkers();

private:
    std::uint64_t generation_ = 0;
};
