#include "layers/panels/VL_ToggleSentinelMapLayer.h"

#include "platform/core/Log.h"

void VL_ToggleSentinelMapLayer::showSentinelMapLayer() {
    if (switch2View)
        switch2View(kSentinelView);
    else
        plat::logInfoF("VL_ToggleSentinelMapLayer: no view manager to open {}", kSentinelView);
}
