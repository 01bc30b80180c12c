/*
 * Drives the slope button, whose picture decides what the next press does; start sets picture and
 * shading to off together so that they begin in agreement.
 */
#include "layers/VL_SlopeVisualisationCtrl.h"

#include "layers/VL_SlopeVisualisationService.h"
#include "platform/ui/Image.h"

void VL_SlopeVisualisationCtrl::start() {
    if (btnIcon) btnIcon->setSprite(disabledSprite);
    if (VL_SlopeVisualisationService* s = VL_SlopeVisualisationService::Instance()) {
        s->disableSlopes();
        s->disableTerrainGrid();
    }
}

void VL_SlopeVisualisationCtrl::switchSlopeDisplay() {
    VL_SlopeVisualisationService* s = VL_SlopeVisualisationService::Instance();
    // The button's own picture says which way it goes, as on the phone.
    const bool showsDisabled = !btnIcon || btnIcon->sprite() == disabledSprite;
    // The direction was read before this line because setting the sprite overwrites it.
    if (btnIcon) btnIcon->setSprite(showsDisabled ? enabledSprite : disabledSprite);
    if (!s) return;
    if (showsDisabled)
        s->enableSlopes(true);
    else
        s->disableSlopes();
}
