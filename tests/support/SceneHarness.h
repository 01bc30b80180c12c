#pragma once
// A fresh world per test with a manual clock: step frames with a chosen delta.
#include "platform/core/Core.h"

#include <string>
#include <vector>

namespace vtest {

class SceneHarness {
public:
    SceneHarness() = default;
    ~SceneHarness() { plat::setClock(nullptr); }

    plat::World& world() { return world_; }
    plat::ManualClock& clock() { return clock_; }

    // Runs `frames` frames of `dt` seconds; the wall clock moves with them.
    void step(int frames = 1, float dt = 1.f / 60.f) {
        for (int i = 0; i < frames; ++i) {
            clock_.advance(dt);
            world_.step(dt);
        }
    }

private:
    // Installs the manual clock before the world exists, so the world's start time comes from it.
    struct InstallClock {
        explicit InstallClock(const plat::Clock& c) { plat::setClock(&c); }
    };
    plat::ManualClock clock_;
    InstallClock install_{clock_};
    plat::World world_;
};

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;
    void clear();

private:
    struct State;
    State* state_;
    plat::LogSink previous_;
};

} // namespace vtest
