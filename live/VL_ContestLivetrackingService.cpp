/*
 * Keeps the latest invite only; a second link overwrites the first.
 */
#include "live/VL_ContestLivetrackingService.h"

void VL_ContestLivetrackingService::handleInvite(const std::string& url) {
    calls.push_back("handleInvite(" + url + ")");
    inviteUrl = url;
    joinFormShown = true;
}
