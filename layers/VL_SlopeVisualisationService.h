#pragma once
// The terrain shading switches: the one place that sets the terrain shader's global values (slope
// steepness, flat terrain, slope aspects, terrain grid, snow cover) and reads them back. The globals
// are the state: every query reads the global of its name, so a value set elsewhere is seen as the
// shader sees it. Each scene's service puts the shader's defaults back when it is created (shading
// off, snow off at 1000 m, no aspect), so a new map never inherits the previous one's switches.
// Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class VL_SlopeVisualisationService : public KaltoSingleton<VL_SlopeVisualisationService> {
public:
    static constexpr std::string_view kTypeName = "VL_SlopeVisualisationService";
    static constexpr const char* kAutoSnowCoverKey = "AutoSnowCover";
    // The shader's global values.
    static constexpr const char* kSlopeBlend = "_VL_SlopeBlendCoefficient";
    static constexpr const char* kTerrainGrid = "_VL_EnableTerrainGrid";
    static constexpr const char* kSnowSim = "_VL_SnowSim";
    static constexpr const char* kSnowCoverAltitude = "_VL_SnowCoverAltitude";
    static constexpr const char* kAutoSnowCover = "_VL_AutoSnowCover";
    static constexpr const char* kFlatOpacity = "_VL_flatTerrainOpacity";
    static constexpr const char* kOrientPrefix = "_VL_orient";
    static constexpr float kSlopeBlendOn = 0.4f;
    static constexpr float kFlatOpacityOn = 0.5f;
    static constexpr int kDefaultSnowCoverAltitude = 1000;
    // The aspect names, in this order.
    static constexpr std::array<std::string_view, 8> orientations{"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

    void enableSnowCover();
    void disableSnowCover();
    // True only while "_VL_SnowSim" holds exactly 1.
    bool isSnowCoverEnabled() const;
    void setSnowCoverAltitude(int metres);
    int snowCoverAltitude() const;
    // Also stores the choice as the preference "AutoSnowCover" (1 or 0).
    void setAutomaticSnowcoverMode(bool on);
    bool automaticSnowcoverMode() const;

    // With the legend, the map legend shows the slope legend too.
    void enableSlopes(bool withLegend = false);
    // Always hides the slope legend, however the shading was switched on.
    void disableSlopes();
    bool isSlopesEnabled() const;
    void enableTerrainGrid();
    void disableTerrainGrid();
    bool isTerrainGridEnabled() const;
    void enableFlatTerrain();
    void disableFlatTerrain();
    bool isFlatTerrainEnabled() const;
    // Unknown aspect names change nothing and read as off.
    void enableOrient(std::string_view orientation);
    void disableOrient(std::string_view orientation);
    bool isOrientEnabled(std::string_view orientation) const;
    void toggleOrient(std::string_view orientation);
    void enableAllOrient();
    void disableAllOrient();
    // The aspects whose highlight is on, in the order of `orientations`.
    std::vector<std::string> getActiveOrient() const;

    // The shader's defaults, written at creation.
    static void resetShaderGlobals();

protected:
    void awake() override;

private:
    void setOrient(std::string_view orientation, bool on);
};
