/*
 * Sends the three toggles to the map legend service and reads the result back from the slope
 * visualisation service. The highlights are polled each frame rather than set by the toggles, so a
 * change made elsewhere shows up as well. The menu and the map button share the same snapshot and
 * differ only in the objects they switch.
 */
#include "layers/panels/VL_TerrainAnalysisToolMenuCtrl.h"

#include "layers/VL_MapLegendService.h"
#include "layers/VL_SlopeVisualisationService.h"
#include "platform/core/SceneObject.h"

namespace {

struct Shading {
    bool slopes = false, flats = false, aspects = false;
};

Shading shading() {
    const VL_SlopeVisualisationService* s = VL_SlopeVisualisationService::Instance();
    // Without the service all three flags are false, so the highlights go dark instead of keeping
    // their last state.
    if (!s) return {};
    // One active aspect is enough to light the aspect highlight.
    return {s->isSlopesEnabled(), s->isFlatTerrainEnabled(), !s->getActiveOrient().empty()};
}

void show(const plat::Handle<plat::SceneObject>& o, bool on) {
    if (plat::SceneObject* obj = o.get()) obj->setActive(on);
}

} // namespace

// The legend owns the toggles, so slope shading switched on here brings its legend.
void VL_TerrainAnalysisToolMenuCtrl::toggleAvalancheDisplay() {
    if (VL_MapLegendService* legend = VL_MapLegendService::Instance()) legend->toggleAvalancheDisplay();
}

void VL_TerrainAnalysisToolMenuCtrl::toggleFlatsDisplay() {
    if (VL_MapLegendService* legend = VL_MapLegendService::Instance()) legend->toggleFlatsDisplay();
}

void VL_TerrainAnalysisToolMenuCtrl::toggleOrientations() {
    if (VL_MapLegendService* legend = VL_MapLegendService::Instance()) legend->toggleOrientations();
}

void VL_TerrainAnalysisToolMenuCtrl::update() {
    const Shading on = shading();
    show(avalancheBackground, on.slopes);
    show(flatBackground, on.flats);
    show(orientationBackground, on.aspects);
}

void VL_TerrainAnalysisMapBtnCtrl::update() {
    const Shading on = shading();
    show(avalanche_Highlight, on.slopes);
    show(flatHighlight, on.flats);
    show(orient_Highlight, on.aspects);
}
