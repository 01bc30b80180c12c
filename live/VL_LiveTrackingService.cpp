/*
 * Flips the broadcast switch and creates a scene object for each followed page, recording both
 * kinds of call as text.
 */
#include "live/VL_LiveTrackingService.h"

#include "live/VL_LiveTrackUser.h"
#include "platform/core/SceneObject.h"

#include <fmt/format.h>

void VL_LiveTrackingService::HandleLiveTrackingStart() {
    livetrackingEnabled = !livetrackingEnabled;
    // The flag is already flipped here, so the entry shows the new state: the first call from the
    // default records "on".
    calls.push_back(fmt::format("HandleLiveTrackingStart() -> {}", livetrackingEnabled ? "on" : "off"));
}

VL_LiveTrackUser* VL_LiveTrackingService::DisplayLiveTrackingForUrl(const std::string& liveTrackingURL,
                                                                    bool centerViewOnUser, bool showHistory) {
    calls.push_back(
        fmt::format("DisplayLiveTrackingForUrl({}, {}, {})", liveTrackingURL, centerViewOnUser, showHistory));
    // A URL that is already followed still gets another object.
    auto* user = plat::SceneObject::create(kLiveTrackUserObject)->addComponent<VL_LiveTrackUser>();
    user->Init(liveTrackingURL, centerViewOnUser, showHistory);
    return user;
}
