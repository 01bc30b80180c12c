#include "platform/core/FramePacer.h"

#include "platform/core/Clock.h"

#include <chrono>
#include <thread>

namespace plat {

FramePacer::FramePacer(const Clock& clock, Wait wait) : clock_(clock), wait_(std::move(wait)) {
    if (!wait_)
        wait_ = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
}

double FramePacer::beginFrame(int targetFps) {
    double now = clock_.realtimeSeconds();
    if (targetFps <= 0) {
        target_ = -1;
        return now;
    }
    const double interval = 1.0 / targetFps;
    if (targetFps != target_) {
        target_ = targetFps;
        next_ = now + interval;
        return now;
    }
    if (now < next_) {
        wait_(next_ - now);
        now = clock_.realtimeSeconds();
    }
    // Counting from the planned start keeps the rate when waits wake a little late.
    next_ = now - next_ > interval ? now + interval : next_ + interval;
    return now;
}

} // namespace plat
