/*
 * Drives a world frame by frame until the frame count, a quit or a close ends the run. Events come
 * before the step, so input and a close take effect in the same frame. Time is measured from one
 * pacer start to the next, so waiting counts towards dt.
 */
#include "platform/render/FrameLoop.h"

#include "platform/core/Clock.h"
#include "platform/core/World.h"

namespace plat {

int runFrameLoop(World& world, const RunOptions& options, FrameLoopHost& host, const Clock& clock,
                 FramePacer::Wait wait) {
    FramePacer pacer(clock, std::move(wait));
    double last = clock.realtimeSeconds();
    for (int frame = 0; options.frames <= 0 || frame < options.frames; ++frame) {
        // Read every frame: a scene may set a new target while the loop runs.
        const double now = pacer.beginFrame(world.time().targetFrameRate);
        if (!host.pollEvents()) {
            world.quit();
            break;
        }
        if (world.quitRequested()) break;
        const float dt =
            options.fixedDeltaTime > 0.f ? options.fixedDeltaTime : static_cast<float>(now - last);
        last = now;
        host.beginFrame();
        world.step(dt);
        host.frameDrawn();
        if (frame + 1 == options.frames && !options.screenshot.empty()) {
            // Read the back buffer before it is presented away.
            const int code = host.saveScreenshot(options.screenshot) ? 0 : 1;
            host.present();
            return code;
        }
        host.present();
        if (world.paused()) host.paused();
    }
    // A run cut short by a quit or close still saves its picture, after the last present.
    if (!options.screenshot.empty() && !host.saveScreenshot(options.screenshot)) return 1;
    return 0;
}

} // namespace plat
