#include "app/VL_RateMyApp.h"

#include "app/Vallora_AppViewManager.h"
#include "platform/device/StoreReview.h"
#include "platform/storage/Preferences.h"
#include "services/VL_AnalyticsWrapper.h"

void VL_RateMyApp::askForReviewOnce() {
    if (plat::Preferences::getInt(kAskedKey, 0) != 0) return;
    plat::StoreReview::requestReview();
    plat::Preferences::setInt(kAskedKey, 1);
}

void VL_AskForReviewMessageCtrl::quit() {
    if (auto* views = Vallora_AppViewManager::Instance()) views->switch2View("");
    VL_AnalyticsWrapper::LogEvent("RateAppQuit");
}

void VL_AskForReviewMessageCtrl::Rate() {
    VL_AnalyticsWrapper::LogEvent("RateAppClicked");
    plat::StoreReview::requestReview();
    quit();
}

void VL_RateMyAppCtrl::DidClickOnCancelButton() {
    VL_AnalyticsWrapper::LogEvent("RateMyAppCancel");
}

void VL_RateMyAppCtrl::DidClickOnOkButton() {
    VL_AnalyticsWrapper::LogEvent("RateMyAppOK");
}

void VL_RateMyAppCtrl::DidClickOnRemindLaterButton() {
    VL_AnalyticsWrapper::LogEvent("RateMyAppLater");
}
