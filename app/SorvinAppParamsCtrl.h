#pragma once
// The settings screen: units, language, battery settings, terms and privacy pages, the first-use
// tutorial again, the response cache, and a hidden entry that starts the flight simulator.
// Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace plat::ui {
class Text;
}

class SorvinAppParamsCtrl : public plat::Component {
public:
    static constexpr const char* kUseImperialTerm = "AppParams/UseImperial";
    static constexpr const char* kUseMetricTerm = "AppParams/UseMetric";
    static constexpr const char* kCacheEmptyMessage = "Cache is now empty";
    static constexpr const char* kTermsPath = "/terms.html";
    static constexpr const char* kPrivacyPath = "/privacy.html";

    plat::Handle<plat::ui::Text> toggleUnitSystemBtnTxt;
    plat::Handle<plat::ui::Text> currentLanguage;
    int click = 0;

    void unloadScene();
    void UpdateUnitSystemBtnTxt();
    void updateLangText();
    void switchLanguage();
    void toggleUnitSystem();
    void OpenBatteryParams();
    void DisplayTutorial();
    void openTerms();
    void openPrivacy();
    void startParaglidingGame();
    void EmptyCache();

    // The product web site's page at `path` (on the main host).
    static std::string productPage(const char* path);

protected:
    void start() override;
};
