#include "app/VL_OpenRemoteConfigUrl.h"

#include "app/MenuTargets.h"
#include "app/VL_ExecuteNextFrameService.h"
#include "services/VL_AnalyticsWrapper.h"

void VL_OpenRemoteConfigUrl::start() {
    VL_AnalyticsWrapper::getRemoteSettingString(kOpenUrlKey);
    const bool emptyCache = VL_AnalyticsWrapper::getRemoteSettingString(kEmptyCacheKey) == "true";
    VL_ExecuteNextFrameService* later = VL_ExecuteNextFrameService::Instance();
    if (!later) return;
    later->executeInSeconds(
        [emptyCache] {
            MenuTargets& t = MenuTargets::current();
            t.handleUrl(VL_AnalyticsWrapper::getRemoteSettingString(kOpenUrlKey));
            if (emptyCache) t.emptyHttpCache();
        },
        kDelaySeconds);
}
