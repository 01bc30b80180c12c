#pragma once
// The frame loop of an interactive target (a window). Every frame waits as the world's target frame
// rate asks (Time::targetFrameRate; -1: no cap), takes the target's events, steps the world by the
// real time since the previous frame (or options.fixedDeltaTime) and presents the picture. The
// target's side is an interface and the clock an input, so the loop runs in tests without a window.
// Headless runs keep their own fixed-step loop. Main thread.
#include "platform/core/FramePacer.h"
#include "platform/render/RenderTarget.h"

#include <filesystem>

namespace plat {

class Clock;
class World;

class FrameLoopHost {
public:
    virtual ~FrameLoopHost() = default;
    // Delivers the pending events; false once the user asked to close the target.
    virtual bool pollEvents() = 0;
    // Just before the world steps.
    virtual void beginFrame() {}
    // The world stepped and drew; the picture is not yet presented.
    virtual void frameDrawn() {}
    virtual void present() = 0;
    // Writes the last frame drawn; false when that failed (the host logs why).
    virtual bool saveScreenshot(const std::filesystem::path& file) = 0;
    // After presenting a frame of a paused world (a window can wait for events instead of spinning).
    virtual void paused() {}
};

// Runs frames until options.frames are done, the world quits or the host closes; returns 0, or 1
// when the screenshot could not be written. The screenshot of a run of options.frames frames is the
// last frame, read before it is presented.
int runFrameLoop(World& world, const RunOptions& options, FrameLoopHost& host, const Clock& clock,
                 FramePacer::Wait wait = {});

} // namespace plat
