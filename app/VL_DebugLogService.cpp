/*
 * Key L sends a test string to VL_LogService and key O prints what its getLogs returns; without
 * that service, only the fixed messages appear.
 */
#include "app/VL_DebugLogService.h"

#include "app/VL_LogService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

void VL_DebugLogService::update() {
    plat::Input& input = world().input();
    if (input.keyDown(plat::Key::L)) {
        if (auto* logs = VL_LogService::Instance()) logs->logString("test");
        plat::logInfo("logged string");
    }
    if (input.keyDown(plat::Key::O)) {
        plat::logInfo("out");
        if (auto* logs = VL_LogService::Instance()) plat::logInfo(logs->getLogs());
    }
}
