#pragma once
#include "platform/text/DateTime.h"

class VL_DateUtils {
public:
    // 1970-01-01T00:00:00 UTC.
    static inline const plat::DateTime dtDateTime{1970, 1, 1, 0, 0, 0, 0, plat::DateTimeKind::Utc};

    // dtDateTime plus `seconds` (to the nearest 100 ns), a UTC date-time.
    static plat::DateTime UnixTimeStampToDateTime(double seconds) { return dtDateTime.addSeconds(seconds); }
    // The same instant in the device's local time.
    static plat::DateTime UnixTimeStampToDateTimeLocalTime(double seconds) {
        return UnixTimeStampToDateTime(seconds).toLocalTime();
    }
};
