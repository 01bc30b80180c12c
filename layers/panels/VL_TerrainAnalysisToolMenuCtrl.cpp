#include "layers/panels/VL_TerrainAnalysisToolMenuCtrl.h"

#include "layers/VL_SlopeVisualisationService.h"
#include "platform/core/SceneObject.h"

namespace {

struct Shading {
    bool slopes = false, flats = false, aspects = false;
};

Shading shading() {
    const VL_SlopeVisualisationService* s = VL_SlopeVisualisationService::Instance();
    if (!s) return {};
    return {s->isSlopesEnabled(), s->isFlatTerrainEnabled(), !s->getActiveOrient().empty()};
}

void show(const plat::Handle<plat::SceneObject>& o, bool on) {
    if (plat::SceneObject* obj = o.get()) obj->setActive(on);
}

} // namespace

void VL_TerrainAnalysisToolMenuCtrl::toggleAvalancheDisplay() {
    if (VL_SlopeVisualisationService* s = VL_SlopeVisualisationService::Instance()) {
        if (s->isSlopesEnabled())
            s->disableSlopes();
        else
            s->enableSlopes();
    }
}

void VL_TerrainAnalysisToolMenuCtrl::toggleFlatsDisplay() {
    if (VL_SlopeVisualisationService* s = VL_SlopeVisualisationService::Instance()) {
        if (s->isFlatTerrainEnabled())
            s->disableFlatTerrain();
        else
            s->enableFlatTerrain();
    }
}

void VL_TerrainAnalysisToolMenuCtrl::toggleOrientations() {
    if (VL_SlopeVisualisationService* s = VL_SlopeVisualisationService::Instance()) {
        if (s->getActiveOrient().empty())
            s->enableAllOrient();
        else
            s->disableAllOrient();
    }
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
