/*
 * Gives the remote configuration its fallback values, starts one fetch and, when that fetch ends,
 * activates the result and copies the active values as text into KaltoRemoteSettings. The service
 * itself keeps only a flag, set last, after the copy.
 */
#include "services/VL_RemoteSettingsService.h"

#include "engine/core/KaltoRemoteSettings.h"
#include "platform/core/Log.h"

#include <memory>

const plat::RemoteValues VL_RemoteSettingsService::Defaults = {
    {"teamtrees", false},
    {"crn", false},
    {"crn_maxPointsDelay", 20},
    {"crn_historyLengthInSeconds", 1800},
    {"crn_updatePositionFrequency", 15},
    {"crn_timestampRoundForCache", 10},
    {"crn_viewlat", 45.848022f},
    {"crn_viewlng", 6.2140388f},
    {"crn_viewalt", 15},
    {"crn_viewzoom", 60000},
};

void VL_RemoteSettingsService::awake() {
    std::shared_ptr<plat::RemoteConfig> config = plat::remoteConfigShared();
    config->setFetchTimeout(kFetchTimeout);
    config->setMinimumFetchInterval(kMinimumFetchInterval);
    config->setDefaults(Defaults);
    plat::Handle<VL_RemoteSettingsService> self(this);
    // The config is held by shared pointer and the service by handle, so activation and copy still
    // run when the service is already gone.
    config->fetch([config, self](const plat::Status& status) {
        if (!status)
            plat::logWarning("failed fetch : " + status.error().message);
        else
            plat::logInfo("fetch done");
        config->activate();
        // A string is copied bare, since dump() would put quotes around it; other values become
        // JSON text, such as 1800 or false.
        for (const auto& [key, value] : config->activeValues())
            KaltoRemoteSettings::setString(key, value.is_string() ? value.get<std::string>() : value.dump());
        if (VL_RemoteSettingsService* s = self.get()) s->activated_ = true;
    });
}
