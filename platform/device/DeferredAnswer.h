#pragma once
// Answers of the phone's dialogs (share sheet, save dialog) come after the dialog showed: inside a
// frame they run at the end of that frame, outside one at once. Main thread only.
#include "platform/core/World.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace plat::device_detail {

inline void answerLater(std::function<void()> answer) {
    World* w = World::currentOrNull();
    if (w && w->inFrame()) {
        const auto id = std::make_shared<World::HookId>();
        *id = w->addFrameHook(FramePhase::EndOfFrame, [w, id, answer = std::move(answer)] {
            w->removeFrameHook(*id);
            answer();
        });
    } else {
        answer();
    }
}

// A failure forced by a test, or by the environment variable set to "1" for program runs.
inline bool failureForced(bool testSwitch, const char* variable) {
    if (testSwitch) return true;
    const char* v = std::getenv(variable);
    return v && std::strcmp(v, "1") == 0;
}

} // namespace plat::device_detail
