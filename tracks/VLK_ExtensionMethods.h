#pragma once
#include "platform/text/DateTime.h"

#include <string>

class VLK_ExtensionMethods {
public:
    // The instant in UTC as "yyyy-MM-ddTHH:mm:ss.fffZ" (an unspecified kind counts as local time).
    static std::string toUTCString(const plat::DateTime& date);
};
