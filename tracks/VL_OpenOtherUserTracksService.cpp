/*
 * Records requests to open shared tracks, once their address passes the host check.
 */
#include "tracks/VL_OpenOtherUserTracksService.h"

#include "platform/core/Log.h"
#include "services/ValloraUrls.h"

#include <fmt/format.h>

void VL_OpenOtherUserTracksService::openTrack(const std::string& url, bool viewTrackDirectly) {
    if (!ValloraUrls::isMainHostUrl(url)) {
        plat::logError("Shared track not opened, not the main host's address: " + url);
        return;
    }
    // Refused addresses never reach this list.
    calls.push_back(fmt::format("openTrack({}, {})", url, viewTrackDirectly));
}
