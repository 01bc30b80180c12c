#pragma once
// Brings the tracks on the device and those of the user's account into line: one two-way sync of a
// new server store and a new local store (server first). When the account is refused the user is
// asked to log in. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <functional>
#include <string_view>

class VL_CloudSyncService : public KaltoSingleton<VL_CloudSyncService> {
public:
    static constexpr std::string_view kTypeName = "VL_CloudSyncService";

    // `callback` runs once when the sync has finished, whatever its status.
    void SyncTracks(std::function<void()> callback);
};
