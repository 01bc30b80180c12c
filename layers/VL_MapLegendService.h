#pragma once
// The map legend: the slope-steepness legend and the aspect panel, and the toggles of the
// terrain-analysis menu over the shading switches. Every frame the slope legend steps aside while a
// track preview is shown and the aspect panel shows exactly while an aspect highlight is on.
// Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <string_view>

namespace plat {
class SceneObject;
}

class VL_MapLegendService : public KaltoSingleton<VL_MapLegendService> {
public:
    static constexpr std::string_view kTypeName = "VL_MapLegendService";

    // Set by the scene.
    plat::Handle<plat::SceneObject> SlopeMapLegendPanel;
    plat::Handle<plat::SceneObject> orientationUI;
    bool slopeLegendEnabled = false; // the slope legend is wanted

    void displaySlopeLegend(bool enable);
    void toggleAvalancheDisplay();
    void toggleFlatsDisplay();
    // Every aspect on when none is, else every aspect off.
    void toggleOrientations();
    void enableAllOrientations();
    void disableAllOrientations();
    // Until the next frame's rule decides again.
    void enableTerrainAnalysisUI();
    void disableTerrainAnalysisUI();

protected:
    void update() override;
};
