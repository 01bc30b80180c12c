#pragma once
// The button that opens the satellite-date panel. Main thread only.
#include "platform/core/Component.h"

#include <functional>
#include <string_view>

class VL_ToggleSentinelMapLayer : public plat::Component {
public:
    static constexpr const char* kSentinelView = "SentinelUI";
    // Shows a view by name (the view manager sets it). Unset: logged.
    std::function<void(std::string_view)> switch2View;

    void showSentinelMapLayer();
};
