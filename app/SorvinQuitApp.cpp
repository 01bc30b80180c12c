/*
 * Quits in two steps: quitApp opens a message box, and its first button calls quit, which saves
 * the preferences and then ends the world. The two small components at the end each make one
 * device call at start and do not undo it here.
 */
#include "app/SorvinQuitApp.h"

#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"

// Without a message box manager this returns quietly and the application keeps running.
void SorvinQuitApp::quitApp() {
    const plat::LocalizationManager& texts = plat::LocalizationManager::instance();
    KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance();
    if (!boxes) return;
    // The box can outlive this component, so its button holds a handle, not `this`; once the
    // component is gone, the press does nothing.
    plat::Handle<SorvinQuitApp> self(this);
    // Labels and actions pair up by position, so both lists must keep the same order and length.
    boxes->newMultipleButtonMessageBox(texts.getTranslation(kQuestionTerm),
                                       {texts.getTranslation(kQuitTerm), texts.getTranslation(kCancelTerm)},
                                       {[self] {
                                            if (SorvinQuitApp* q = self.get()) q->quit();
                                        },
                                        [] {}});
}

// A failed save is only logged and does not stop the quit.
void SorvinQuitApp::quit() {
    // Saved now as well as at the shutdown, so nothing set before the quit can be lost.
    if (plat::Status saved = plat::Preferences::save(); !saved)
        plat::logWarningF("Preferences not saved at the quit: {}", saved.error().message);
    world().quit();
}

void ValloraDisplayAppStatusBar::start() {
    plat::device::setStatusBarVisible(true);
}

void VL_KeepScreenAwake::start() {
    plat::device::setKeepScreenAwake(true);
}
