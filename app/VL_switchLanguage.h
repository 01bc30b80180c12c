#pragma once
// The language service: tells other code the current UI language. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string>
#include <string_view>

class VL_switchLanguage : public KaltoSingleton<VL_switchLanguage> {
public:
    static constexpr std::string_view kTypeName = "VL_switchLanguage";

    // The localisation manager's current language code in upper case ("FR" for French).
    static std::string getCurrentLanguage();
};
