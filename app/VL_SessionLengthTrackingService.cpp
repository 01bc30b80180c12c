#include "app/VL_SessionLengthTrackingService.h"

#include "platform/storage/Preferences.h"

void VL_SessionLengthTrackingService::start() {
    referenceDate = plat::DateTime::now();
    if (!plat::Preferences::hasKey(kFirstLaunchKey))
        plat::Preferences::setString(kFirstLaunchKey, referenceDate.toString());
}

void VL_SessionLengthTrackingService::update() {
    const plat::DateTime now = plat::DateTime::now();
    if ((now - referenceDate).totalSeconds() < 60.0) return;
    plat::Preferences::setInt(PREF_KEY, plat::Preferences::getInt(PREF_KEY, 0) + 1);
    referenceDate = now;
}

int VL_SessionLengthTrackingService::getTotalSessionLength() {
    return plat::Preferences::getInt(PREF_KEY, 0);
}

int VL_SessionLengthTrackingService::getDaysSinceFirstLaunch() {
    const auto first = plat::DateTime::parse(plat::Preferences::getString(kFirstLaunchKey));
    if (!first) return 0;
    return static_cast<int>((plat::DateTime::now() - *first).totalDays());
}
