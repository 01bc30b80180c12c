#pragma once
// The button that opens the satellite-date panel. Main thread only.
#include "platform/core/Component.h"

class VL_ToggleSentinelMapLayer : public plat::Component {
public:
    static constexpr const char* kSentinelView = "SentinelUI";
    void showSentinelMapLayer();
};
