#pragma once
// The switch of the snow-cover rendering. For now it only keeps the state that the imagery layers
// set and read (on or off, the snow altitude and the automatic mode); the shading itself and the
// remaining terrain-analysis switches come with the terrain shading. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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

    // Aspect highlights by aspect text ("N", "NE", ...), in the order they were switched on.
    void disableAllOrient() { activeOrient_.clear(); }
    void toggleOrient(const std::string& aspect) {
        auto it = std::find(activeOrient_.begin(), activeOrient_.end(), aspect);
        if (it == activeOrient_.end())
            activeOrient_.push_back(aspect);
        else
            activeOrient_.erase(it);
    }
    const std::vector<std::string>& getActiveOrient() const { return activeOrient_; }

private:
    std::vector<std::string> activeOrient_;
    bool snowCoverEnabled_ = false;
    int snowCoverAltitude_ = 1000;
    bool automaticSnowCover_ = false;
};
