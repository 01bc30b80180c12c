#pragma once
// Holds a real-time frame loop to a target frame rate by waiting before a frame that would come
// early. A target of 0 or less leaves frames unpaced (as fast as presenting allows). The clock and
// the wait are inputs, so a test moves time by hand. Main thread.
#include <functional>

namespace plat {

class Clock;

class FramePacer {
public:
    // Waits `seconds` of the clock's time.
    using Wait = std::function<void(double seconds)>;

    // The clock must outlive the pacer. Without a wait, the thread sleeps.
    explicit FramePacer(const Clock& clock, Wait wait = {});

    // Waits until the next frame may begin at `targetFps` frames a second and returns the clock's
    // time then. The first frame at a new target begins at once; a frame that starts more than a
    // whole interval late starts the count again, so a slow frame earns no burst of quick ones.
    double beginFrame(int targetFps);

private:
    const Clock& clock_;
    Wait wait_;
    int target_ = -1;
    double next_ = 0;
};

} // namespace plat
