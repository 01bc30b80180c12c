#pragma once
// The UI language: restores the chosen one at creation and tells other code the current code.
// Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string>
#include <string_view>

class VL_switchLanguage : public KaltoSingleton<VL_switchLanguage> {
public:
    static constexpr std::string_view kTypeName = "VL_switchLanguage";
    static constexpr std::string_view kPrefKey = "preferedLanguage";

    // Makes a known language current and stores its name; an unknown name changes nothing.
    void switchLanguage(const std::string& language);
    // The localisation manager's current language code in upper case ("FR" for French).
    static std::string getCurrentLanguage();

protected:
    void awake() override;
};
