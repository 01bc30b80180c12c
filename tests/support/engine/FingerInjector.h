#pragma once
// Scripted fingers for tests: each call feeds one frame's fingers to the world's input and runs that
// frame, as a finger on a touch screen would, so gesture code reads its touches, pinch scale,
// twist angle and mean movement from the real input. Positions are screen pixels from the
// bottom-left corner. Finger ids stay the same while a finger stays down.
#include "platform/math/MathTypes.h"
#include "tests/support/SceneHarness.h"

#include <vector>

namespace vtest {

class FingerInjector {
public:
    explicit FingerInjector(SceneHarness& h) : h_(h) {}

    // One frame with these fingers down (none: every finger lifted).
    void frame(const std::vector<plat::Vector2>& fingers);
    // Frames with no finger down.
    void lift(int frames = 1);
    // Holds the fingers still for some frames.
    void hold(const std::vector<plat::Vector2>& fingers, int frames);

    // One finger goes down at `from` (one frame), then moves to `to` in `frames` equal steps; it
    // stays down at `to` (lift ends the gesture).
    void drag(plat::Vector2 from, plat::Vector2 to, int frames);
    // Two fingers about `centre`, side by side horizontally, go down `spreadFrom` pixels apart and
    // move apart (or together) to `spreadTo` in `frames` steps.
    void pinch(plat::Vector2 centre, float spreadFrom, float spreadTo, int frames);
    // Two fingers `spread` apart move together by `delta` in `frames` steps (a two-finger slide).
    void slide(plat::Vector2 centre, float spread, plat::Vector2 delta, int frames);
    // Two fingers `spread` apart turn about `centre` by `degrees` (counter-clockwise positive) in
    // `frames` steps.
    void twist(plat::Vector2 centre, float spread, float degrees, int frames);

    const std::vector<plat::Vector2>& fingers() const { return fingers_; }

private:
    SceneHarness& h_;
    std::vector<plat::Vector2> fingers_;
};

} // namespace vtest
