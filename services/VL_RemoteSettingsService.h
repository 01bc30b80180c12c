#pragma once
// Registers the defaults of the remote settings and fetches the current values once, at its
// creation: the values take effect (are activated) when the fetch ends, whether it succeeded or not.
// Readers that run before that see the defaults. Active values are also handed to the engine's own
// store (KaltoRemoteSettings) as text, for the engine's readers. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/services/RemoteConfig.h"

#include <chrono>
#include <string_view>

class VL_RemoteSettingsService : public KaltoSingleton<VL_RemoteSettingsService> {
public:
    static constexpr std::string_view kTypeName = "VL_RemoteSettingsService";
    static constexpr std::chrono::milliseconds kFetchTimeout{1000};
    static constexpr std::chrono::milliseconds kMinimumFetchInterval{0};

    static const plat::RemoteValues Defaults;

    // Whether this service's fetch has ended and been activated.
    bool activated() const { return activated_; }

protected:
    void awake() override;

private:
    bool activated_ = false;
};
