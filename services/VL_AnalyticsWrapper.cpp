/*
 * Forwards events and setting lookups to the platform's analytics and remote configuration
 * services, keeping no state beyond two event names.
 */
#include "services/VL_AnalyticsWrapper.h"

#include "platform/services/Analytics.h"
#include "platform/services/RemoteConfig.h"

// Both names are built during static initialisation, so initialisers in other source files must
// not rely on them.
const std::string VL_AnalyticsWrapper::EventSignUp{plat::Analytics::kEventSignUp};
const std::string VL_AnalyticsWrapper::EventLogin{plat::Analytics::kEventLogin};

void VL_AnalyticsWrapper::LogEvent(std::string_view name) {
    // The empty braces are the parameter list: this event carries its name alone.
    plat::analytics().logEvent({std::string(name), {}});
}

void VL_AnalyticsWrapper::LogEvent(std::string_view name, std::string_view parameterName,
                                   std::int64_t value) {
    plat::analytics().logEvent({std::string(name), {{std::string(parameterName), value}}});
}

void VL_AnalyticsWrapper::LogEvent(std::string_view name, std::string_view parameterName,
                                   std::string_view value) {
    // Name and value are copied into owning strings, so the event does not depend on the caller's
    // buffers.
    plat::analytics().logEvent({std::string(name), {{std::string(parameterName), std::string(value)}}});
}

bool VL_AnalyticsWrapper::getRemoteSettingBool(std::string_view key) {
    return plat::remoteConfig().getBool(key);
}

std::int64_t VL_AnalyticsWrapper::getRemoteSettingLong(std::string_view key) {
    return plat::remoteConfig().getLong(key);
}

std::string VL_AnalyticsWrapper::getRemoteSettingString(std::string_view key) {
    return plat::remoteConfig().getString(key);
}

double VL_AnalyticsWrapper::getRemoteSettingDouble(std::string_view key) {
    return plat::remoteConfig().getDouble(key);
}
