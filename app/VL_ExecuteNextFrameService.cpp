/*
 * Wraps an action in a routine that waits once and then calls it, and starts that routine on the
 * service.
 */
#include "app/VL_ExecuteNextFrameService.h"

#include "platform/core/Log.h"

#include <utility>

void VL_ExecuteNextFrameService::executeNextFrame(Action action) {
    // Calling an empty std::function throws, so it is refused here rather than after the wait.
    if (!action) {
        plat::logError("VL_ExecuteNextFrameService: empty action ignored");
        return;
    }
    startRoutine(nextFrameRoutine(std::move(action)));
}

void VL_ExecuteNextFrameService::executeInSeconds(Action action, float seconds) {
    if (!action) {
        plat::logError("VL_ExecuteNextFrameService: empty action ignored");
        return;
    }
    startRoutine(waitSecondsRoutine(std::move(action), seconds));
}

// The action is taken by value so that it lives in the routine across the wait.
plat::Routine VL_ExecuteNextFrameService::waitSecondsRoutine(Action action, float seconds) {
    co_await plat::seconds(seconds);
    action();
}

plat::Routine VL_ExecuteNextFrameService::nextFrameRoutine(Action action) {
    co_await plat::nextFrame();
    action();
}
