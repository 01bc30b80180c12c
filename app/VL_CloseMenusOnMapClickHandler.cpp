/*
 * Compares this frame's touch state with the last one to find the start of a touch, and then asks
 * each menu to close.
 */
#include "app/VL_CloseMenusOnMapClickHandler.h"

#include "app/MenuTargets.h"
#include "app/SorvinMapMainMenuCtrl.h"
#include "app/VL_ToolBoxBtnCtrl.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

void VL_CloseMenusOnMapClickHandler::update() {
    plat::Input& in = world().input();
    // On a desktop the held left button is the finger.
    const bool touching = in.touchCount() > 0 || in.mouseButton(0);
    // The UI test counts only in the first frame of a touch.
    if (!touchedLastFrame && touching && !plat::EventSystem::current(world()).isPointerOverUI()) {
        if (SorvinMapMainMenuCtrl* menu = SorvinMapMainMenuCtrl::Instance()) menu->closeSideMenu();
        MenuTargets& t = MenuTargets::current();
        t.closeLayerPanel();
        t.closeLivetrackingEventsMenu();
        if (auto* toolbox = world().findObjectOfType<VL_ToolBoxBtnCtrl>()) toolbox->closeMenu();
    }
    // Recorded for touches over the UI as well; otherwise a drag from a button onto the globe
    // would look like a new touch.
    touchedLastFrame = touching;
}
