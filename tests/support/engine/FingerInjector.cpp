#include "tests/support/engine/FingerInjector.h"

#include "platform/input/Input.h"

#include <cmath>

namespace vtest {

void FingerInjector::frame(const std::vector<plat::Vector2>& fingers) {
    fingers_ = fingers;
    std::vector<std::pair<int, plat::Vector2>> down;
    for (std::size_t i = 0; i < fingers.size(); ++i)
        down.emplace_back(static_cast<int>(i), fingers[i]);
    h_.world().input().setFingers(std::move(down));
    h_.step();
}

void FingerInjector::lift(int frames) {
    for (int i = 0; i < frames; ++i)
        frame({});
}

void FingerInjector::hold(const std::vector<plat::Vector2>& fingers, int frames) {
    for (int i = 0; i < frames; ++i)
        frame(fingers);
}

void FingerInjector::drag(plat::Vector2 from, plat::Vector2 to, int frames) {
    frame({from});
    for (int i = 1; i <= frames; ++i)
        frame({from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames))});
}

void FingerInjector::pinch(plat::Vector2 centre, float spreadFrom, float spreadTo, int frames) {
    auto at = [&](float spread) {
        const plat::Vector2 arm(spread * 0.5f, 0.f);
        return std::vector<plat::Vector2>{centre - arm, centre + arm};
    };
    frame(at(spreadFrom));
    for (int i = 1; i <= frames; ++i)
        frame(
            at(spreadFrom + (spreadTo - spreadFrom) * (static_cast<float>(i) / static_cast<float>(frames))));
}

void FingerInjector::slide(plat::Vector2 centre, float spread, plat::Vector2 delta, int frames) {
    const plat::Vector2 arm(spread * 0.5f, 0.f);
    frame({centre - arm, centre + arm});
    for (int i = 1; i <= frames; ++i) {
        const plat::Vector2 c = centre + delta * (static_cast<float>(i) / static_cast<float>(frames));
        frame({c - arm, c + arm});
    }
}

void FingerInjector::twist(plat::Vector2 centre, float spread, float degrees, int frames) {
    auto at = [&](float deg) {
        const float a = deg * plat::kDeg2Rad;
        const plat::Vector2 arm(std::cos(a) * spread * 0.5f, std::sin(a) * spread * 0.5f);
        return std::vector<plat::Vector2>{centre - arm, centre + arm};
    };
    frame(at(0.f));
    for (int i = 1; i <= frames; ++i)
        frame(at(degrees * (static_cast<float>(i) / static_cast<float>(frames))));
}

} // namespace vtest
