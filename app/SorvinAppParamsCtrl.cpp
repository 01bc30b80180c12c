/*
 * Handles the settings buttons by changing shared state first and then rereading it for the
 * labels. Units, language and translations live in their own services, so this screen keeps only a
 * press counter. Leaving the screen, opening pages, clearing the cache and starting the game go
 * through MenuTargets, which tests can replace.
 */
#include "app/SorvinAppParamsCtrl.h"

#include "app/MenuTargets.h"
#include "app/VL_LaunchViewCtrl.h"
#include "app/VL_UnitSystemConvertion.h"
#include "app/VL_switchLanguage.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/core/World.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/ui/Text.h"
#include "services/ValloraUrls.h"

namespace {

// NotSet converts and names units as metric, so it offers imperial too.
bool metricInUse() {
    return VL_UnitSystemConvertion::getCurrentSystemOfMeasure() != SystemOfMeasure::Imperial;
}

} // namespace

void SorvinAppParamsCtrl::start() {
    UpdateUnitSystemBtnTxt();
    updateLangText();
}

void SorvinAppParamsCtrl::unloadScene() {
    MenuTargets::current().switch2View("");
}

// The label names the system a press would switch to, not the one in use: with metric active it
// offers imperial.
void SorvinAppParamsCtrl::UpdateUnitSystemBtnTxt() {
    if (plat::ui::Text* t = toggleUnitSystemBtnTxt.get())
        t->setText(plat::LocalizationManager::instance().getTranslation(metricInUse() ? kUseImperialTerm
                                                                                      : kUseMetricTerm));
}

void SorvinAppParamsCtrl::updateLangText() {
    if (plat::ui::Text* t = currentLanguage.get())
        if (VL_switchLanguage* lang = VL_switchLanguage::Instance()) t->setText(lang->getCurrentLanguage());
}

void SorvinAppParamsCtrl::switchLanguage() {
    const plat::ui::Text* shown = currentLanguage.get();
    // The choice rests on the label's text: FR selects English, and anything else, including no
    // label, selects French. The label must therefore be refreshed after each switch.
    if (VL_switchLanguage* lang = VL_switchLanguage::Instance())
        lang->switchLanguage(shown && shown->text() == "FR" ? "English" : "French");
    updateLangText();
}

void SorvinAppParamsCtrl::toggleUnitSystem() {
    // Stored before the label is refreshed, since the label reads the stored system. From NotSet
    // the first press gives Imperial, the next Metric.
    VL_UnitSystemConvertion::setSystemOfMeasure(metricInUse() ? SystemOfMeasure::Imperial
                                                              : SystemOfMeasure::Metric);
    UpdateUnitSystemBtnTxt();
}

void SorvinAppParamsCtrl::OpenBatteryParams() {
    MenuTargets::current().openBatterySettings();
}

void SorvinAppParamsCtrl::DisplayTutorial() {
    // Single mode replaces the loaded scenes, this screen included.
    world().loadScene(kFirstUseTutorialSceneName, plat::LoadSceneMode::Single);
}

std::string SorvinAppParamsCtrl::productPage(const char* path) {
    // Joined without a separator, so the path must begin with a slash.
    return ValloraUrls::mainHost() + path;
}

void SorvinAppParamsCtrl::openTerms() {
    MenuTargets::current().openInBrowser(productPage(kTermsPath));
}

void SorvinAppParamsCtrl::openPrivacy() {
    MenuTargets::current().openInBrowser(productPage(kPrivacyPath));
}

void SorvinAppParamsCtrl::startParaglidingGame() {
    // Tested before counting: presses 1 to 11 only raise the counter from 0 to 11, and the 12th
    // starts the game. The counter is not reset, so later presses start it again.
    if (click > 10) {
        MenuTargets::current().startGame();
        unloadScene();
    }
    ++click;
}

void SorvinAppParamsCtrl::EmptyCache() {
    MenuTargets::current().emptyHttpCache();
    KaltoMessageBoxManager::newOkMessageBoxNoAction(kCacheEmptyMessage);
}
