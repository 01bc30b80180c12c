/*
 * Stores the follow request; a repeated Init overwrites the earlier values while initCalls keeps
 * counting.
 */
#include "live/VL_LiveTrackUser.h"

#include "platform/core/Log.h"

void VL_LiveTrackUser::Init(const std::string& url, bool centerView, bool history) {
    ++initCalls;
    liveTrackingURL = url;
    centerViewOnUser = centerView;
    showHistory = history;
    plat::logInfo("Following live user: " + url);
}
