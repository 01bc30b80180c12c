#pragma once
// Opens another user's shared track or route from its page address. For now it records the call; the
// download and the preview come with the shared tracks. The account headers travel with the
// download, so an address that is not the main host's is dropped (logged). Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string>
#include <string_view>
#include <vector>

class VL_OpenOtherUserTracksService : public KaltoSingleton<VL_OpenOtherUserTracksService> {
public:
    static constexpr std::string_view kTypeName = "VL_OpenOtherUserTracksService";

    std::vector<std::string> calls;

    void openTrack(const std::string& url, bool viewTrackDirectly);
};
