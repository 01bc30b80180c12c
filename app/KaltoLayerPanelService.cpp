/*
 * Turns presses into open and close animation triggers, with the open flag as the record of which
 * one comes next. The flag is set here and not read back from the animator.
 */
#include "app/KaltoLayerPanelService.h"

#include "platform/core/Log.h"
#include "platform/ui/Animator.h"

void KaltoLayerPanelService::fire(const char* trigger) {
    if (plat::Animator* a = panelAnimator.get())
        a->play(trigger);
    else
        plat::logWarningF("KaltoLayerPanelService: no panel animator for {}", trigger);
}

void KaltoLayerPanelService::togglePanel() {
    // The trigger is chosen from the old state, so the flag flips afterwards.
    fire(open ? kClosedTrigger : kOpenTrigger);
    open = !open;
}

void KaltoLayerPanelService::closeLayerPanel() {
    if (!open) return;
    fire(kClosedTrigger);
    open = false;
}

void KaltoToggleLayerPanel::toggle() {
    if (KaltoLayerPanelService* panel = KaltoLayerPanelService::Instance())
        panel->togglePanel();
    else
        plat::logWarning("KaltoToggleLayerPanel: the scene has no layer panel");
    // Runs even when no panel was found; the test matters because calling an empty function
    // throws.
    if (closeSideMenu) closeSideMenu();
}
