#pragma once
// Deferred actions: run an action in the next frame, or after some seconds of scaled game time,
// always after that frame's updates and never inside the call. Each pending action lives in a
// routine hosted by the service, so it is dropped with the service's object or scene. A throwing
// action ends only itself. Main thread only.
//
// An action that uses a component must capture a plat::Handle to it and check it, never a raw
// pointer: the component may be destroyed before the action runs.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Routine.h"

#include <functional>
#include <string_view>

class VL_ExecuteNextFrameService : public KaltoSingleton<VL_ExecuteNextFrameService> {
public:
    static constexpr std::string_view kTypeName = "VL_ExecuteNextFrameService";

    using Action = std::function<void()>;

    // Runs `action` once in the next frame (an action scheduled from inside a run gets the frame
    // after that).
    void executeNextFrame(Action action);
    // Runs `action` once in the first frame in which `seconds` of scaled time have passed; the wait
    // does not advance while the time scale is 0.
    void executeInSeconds(Action action, float seconds);

    // The routines themselves, not started: callers may start them on the service.
    static plat::Routine waitSecondsRoutine(Action action, float seconds);
    static plat::Routine nextFrameRoutine(Action action);
};
