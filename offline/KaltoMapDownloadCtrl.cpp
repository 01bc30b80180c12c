/*
 * Marks the procedure as started, dropping any title left from before.
 */
#include "offline/KaltoMapDownloadCtrl.h"

void KaltoMapDownloadCtrl::startDownloadProcedure() {
    calls.push_back("startDownloadProcedure()");
    title.clear();
    downloadProcedureStarted = true;
    selectionShown = true;
}
