/*
 * Saves a scale on the first run, then compares every canvas with the stored value on each pass,
 * so new canvases and a changed preference are picked up without a notice.
 */
#include "app/VL_CanvasForceSize.h"

#include "platform/core/World.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"

#include <cmath>

void VL_CanvasForceSize::start() {
    if (plat::Preferences::hasKey(PrefKey)) return;
    const plat::Canvas* reference = referenceCanvas.get();
    // A factor of 2.75 is stored as 2; without a reference canvas it is 1.
    const float whole = std::trunc(reference ? reference->scaleFactor() : 1.f);
    plat::Preferences::setFloat(PrefKey, whole);
    defaultScale = whole;
}

void VL_CanvasForceSize::applyScale() {
    scalefactor = plat::Preferences::getFloat(PrefKey, defaultScale);
    for (plat::Canvas* c : world().findObjectsOfType<plat::Canvas>())
        if (c->renderMode() != plat::RenderMode::ScreenSpaceCamera && c->scaleFactor() != scalefactor)
            c->setScaleFactor(scalefactor);
}
