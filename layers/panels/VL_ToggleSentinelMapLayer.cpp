/*
 * Opens the view named by kSentinelView through the common view switch.
 */
#include "layers/panels/VL_ToggleSentinelMapLayer.h"

#include "layers/VL_ViewSeam.h"

void VL_ToggleSentinelMapLayer::showSentinelMapLayer() {
    VL_ViewSeam::switch2View(kSentinelView);
}
