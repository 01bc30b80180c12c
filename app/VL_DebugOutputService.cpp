/*
 * Sends the cached log text to the platform log as one message.
 */
#include "app/VL_DebugOutputService.h"

#include "platform/core/Log.h"

void VL_DebugOutputService::out2DebugLog() const {
    plat::logInfo("Vallora Logs : " + logCache);
}
