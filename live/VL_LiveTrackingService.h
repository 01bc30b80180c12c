#pragma once
// The user's own live broadcast and the live users followed on the globe. For now: the switch the
// side menu reads and toggles, and the follow of a live page that links open. The broadcast itself
// comes with the live-tracking socket. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string>
#include <string_view>
#include <vector>

class VL_LiveTrackUser;

class VL_LiveTrackingService : public KaltoSingleton<VL_LiveTrackingService> {
public:
    static constexpr std::string_view kTypeName = "VL_LiveTrackingService";
    static constexpr const char* kLiveTrackUserObject = "LiveTrackUser";

    bool livetrackingEnabled = false;
    // Every call, as "name(arguments)", for the screens and tests that follow them.
    std::vector<std::string> calls;

    // On: stops the broadcast; off: starts it.
    void HandleLiveTrackingStart();
    // A new "LiveTrackUser" object whose VL_LiveTrackUser follows the user of that live page.
    VL_LiveTrackUser* DisplayLiveTrackingForUrl(const std::string& liveTrackingURL, bool centerViewOnUser,
                                                bool showHistory);
};
