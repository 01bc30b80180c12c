/*
 * Passes viewName on to the view manager, and does nothing while no manager exists.
 */
#include "app/Vallora_switchView.h"

#include "app/Vallora_AppViewManager.h"

void Vallora_switchView::switchView() {
    if (Vallora_AppViewManager* manager = Vallora_AppViewManager::Instance()) manager->switch2View(viewName);
}
