#pragma once
// The switch of the snow-cover rendering. For now it only keeps the state that the imagery layers
// set and read (on or off, the snow altitude and the automatic mode); the shading itself and the
// terrain-analysis switches come with the terrain shading. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string_view>

class VL_SlopeVisualisationService : public KaltoSingleton<VL_SlopeVisualisationService> {
public:
    static constexpr std::string_view kTypeName = "VL_SlopeVisualisationService";

    void enableSnowCover() { snowCoverEnabled_ = true; }
    void disableSnowCover() { snowCoverEnabled_ = false; }
    bool isSnowCoverEnabled() const { return snowCoverEnabled_; }
    void setSnowCoverAltitude(int metres) { snowCoverAltitude_ = metres; }
    int snowCoverAltitude() const { return snowCoverAltitude_; }
    void setAutomaticSnowcoverMode(bool on) { automaticSnowCover_ = on; }
    bool automaticSnowcoverMode() const { return automaticSnowCover_; }

private:
    bool snowCoverEnabled_ = false;
    int snowCoverAltitude_ = 1000;
    bool automaticSnowCover_ = false;
};
