/*
 * Shows or hides two legend panels and passes the menu's toggles on to the shading service. A
 * toggle keeps no state: it asks the service what is on and requests the opposite. The service
 * calls back into displaySlopeLegend when slopes change, and update settles both panels every
 * frame.
 */
#include "layers/VL_MapLegendService.h"

#include "layers/VL_SlopeVisualisationService.h"
#include "platform/core/SceneObject.h"
#include "tracks/VL_TrackPreviewService.h"

namespace {

void setShown(const plat::Handle<plat::SceneObject>& o, bool on) {
    if (plat::SceneObject* obj = o.get()) obj->setActive(on);
}

} // namespace

// Records the wish as well as showing the panel. During a track preview update hides the panel but
// leaves the wish, so the legend returns afterwards.
void VL_MapLegendService::displaySlopeLegend(bool enable) {
    slopeLegendEnabled = enable;
    setShown(SlopeMapLegendPanel, enable);
}

void VL_MapLegendService::toggleAvalancheDisplay() {
    VL_SlopeVisualisationService* s = VL_SlopeVisualisationService::Instance();
    if (!s) return;
    if (s->isSlopesEnabled())
        s->disableSlopes();
    else
        s->enableSlopes(true);
}

void VL_MapLegendService::toggleFlatsDisplay() {
    VL_SlopeVisualisationService* s = VL_SlopeVisualisationService::Instance();
    if (!s) return;
    if (s->isFlatTerrainEnabled())
        s->disableFlatTerrain();
    else
        s->enableFlatTerrain();
}

void VL_MapLegendService::toggleOrientations() {
    VL_SlopeVisualisationService* s = VL_SlopeVisualisationService::Instance();
    if (!s) return;
    // One active aspect is enough to clear: with only "N" on, a press turns it off instead of
    // adding the other seven.
    if (s->getActiveOrient().empty())
        enableAllOrientations();
    else
        disableAllOrientations();
}

void VL_MapLegendService::enableAllOrientations() {
    if (VL_SlopeVisualisationService* s = VL_SlopeVisualisationService::Instance()) s->enableAllOrient();
}

void VL_MapLegendService::disableAllOrientations() {
    if (VL_SlopeVisualisationService* s = VL_SlopeVisualisationService::Instance()) s->disableAllOrient();
}

void VL_MapLegendService::enableTerrainAnalysisUI() {
    setShown(orientationUI, true);
}

void VL_MapLegendService::disableTerrainAnalysisUI() {
    setShown(orientationUI, false);
}

void VL_MapLegendService::update() {
    const VL_TrackPreviewService* preview = VL_TrackPreviewService::Instance();
    if (preview && preview->previewEnabled)
        setShown(SlopeMapLegendPanel, false);
    else if (slopeLegendEnabled)
        setShown(SlopeMapLegendPanel, true);
    const VL_SlopeVisualisationService* s = VL_SlopeVisualisationService::Instance();
    // Without a shading service the panel is hidden.
    setShown(orientationUI, s && !s->getActiveOrient().empty());
}
