/*
 * Each entry point records its call; starting also logs an event and activates the controller, a
 * step skipped when the handle yields null.
 */
#include "live/PG_ParagliderGameStartService.h"

#include "services/VL_AnalyticsWrapper.h"

void PG_ParagliderGameStartService::StartGame() {
    calls.push_back("StartGame()");
    VL_AnalyticsWrapper::LogEvent("StartParaglidingGame");
    if (plat::SceneObject* ctrl = paragliderGameCtrl.get()) ctrl->setActive(true);
}

void PG_ParagliderGameStartService::StartModeSelection() {
    calls.push_back("StartModeSelection()");
    modeSelectionShown = true;
}
