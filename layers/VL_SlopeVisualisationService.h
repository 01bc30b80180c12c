#pragma once
// The terrain shading switches: the one place that sets the terrain shader's global values (slope
// steepness, flat terrain, slope aspects, snow cover) and reads them back. The state lives for the
// scene (so each map starts with the shading off) and every change is also written to the global
// shader value of its name. For now it holds what the imagery layers and the terrain panels use; the
// grid switch and the slope button come with the rest of the terrain shading. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class VL_SlopeVisualisationService : public KaltoSingleton<VL_SlopeVisualisationService> {
public:
    static constexpr std::string_view kTypeName = "VL_SlopeVisualisationService";
    static constexpr const char* kAutoSnowCoverKey = "AutoSnowCover";
    // The aspect names, in this order.
    static constexpr std::array<std::string_view, 8> orientations{"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

    void enableSnowCover();
    void disableSnowCover();
    bool isSnowCoverEnabled() const { return snowCoverEnabled_; }
    void setSnowCoverAltitude(int metres);
    int snowCoverAltitude() const { return snowCoverAltitude_; }
    // Also stores the choice as the preference "AutoSnowCover" (1 or 0).
    void setAutomaticSnowcoverMode(bool on);
    bool automaticSnowcoverMode() const { return automaticSnowCover_; }

    void enableSlopes();
    void disableSlopes();
    bool isSlopesEnabled() const { return slopeBlend_ > 0; }
    void enableFlatTerrain();
    void disableFlatTerrain();
    bool isFlatTerrainEnabled() const { return flatOpacity_ > 0; }
    // Unknown aspect names change nothing and read as off.
    void enableOrient(std::string_view orientation);
    void disableOrient(std::string_view orientation);
    bool isOrientEnabled(std::string_view orientation) const;
    void toggleOrient(std::string_view orientation);
    void enableAllOrient();
    void disableAllOrient();
    // The aspects whose highlight is on, in the order of `orientations`.
    std::vector<std::string> getActiveOrient() const;

private:
    void setOrient(std::string_view orientation, bool on);

    bool snowCoverEnabled_ = false;
    int snowCoverAltitude_ = 1000;
    bool automaticSnowCover_ = false;
    float slopeBlend_ = 0;
    float flatOpacity_ = 0;
    std::array<bool, 8> orient_{};
};
