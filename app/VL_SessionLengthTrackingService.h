#pragma once
// Counts the minutes the app is used ("VL_SessionLength", summed over sessions) and remembers the
// first launch ("firstlaunchDate", en-US date-time text). A minute is counted when a frame comes
// 60 seconds or more after the last counted one, so time in the background (no frames) counts at
// most one minute. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/text/DateTime.h"

#include <string_view>

class VL_SessionLengthTrackingService : public KaltoSingleton<VL_SessionLengthTrackingService> {
public:
    static constexpr std::string_view kTypeName = "VL_SessionLengthTrackingService";
    static constexpr const char* PREF_KEY = "VL_SessionLength";
    static constexpr const char* kFirstLaunchKey = "firstlaunchDate";

    plat::DateTime referenceDate;

    static int getTotalSessionLength();
    // Whole days since the first launch; 0 when it is not stored or cannot be read.
    static int getDaysSinceFirstLaunch();

protected:
    void start() override;
    void update() override;
};
