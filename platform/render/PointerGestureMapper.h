#pragma once
// Turns a desktop pointer into the touch model of the input, besides passing the mouse itself on:
//   left drag   one finger under the pointer
//   wheel       a pinch: two fingers about the pointer spread apart (wheel up) or together (down)
//   right drag  two fingers: vertical movement moves both together (tilt), horizontal movement turns
//               them about their centre (twist; moving right turns counter-clockwise)
// Positions are screen pixels from the bottom-left corner. Call beginFrame once before each
// World::step. Main thread only.
#include "platform/input/Input.h"

namespace plat {

class PointerGestureMapper {
public:
    explicit PointerGestureMapper(Input& input) : input_(input) {}

    void mouseMoved(Vector2 screen);
    void mouseButton(int button, bool down);
    void scrolled(Vector2 delta);
    // Releases everything (focus lost, window hidden).
    void releaseAll();

    // Feeds this frame's fingers to the input.
    void beginFrame();

    bool synthesizeTouches = true;
    float fingerSpread = 120.f;        // pixels between the two synthetic fingers at the start
    float pinchFactorPerNotch = 1.15f; // spread change per wheel notch
    float twistDegreesPerPixel = 0.25f;

private:
    enum class Mode { None, Drag, TwoFinger, Pinch };
    Input& input_;
    Vector2 pos_{0, 0};
    bool left_ = false, right_ = false;
    float pendingScroll_ = 0.f;
    Mode mode_ = Mode::None;
    Vector2 anchor_{0, 0}; // pointer position when the two-finger gesture began
    Vector2 centre_{0, 0};
    float spread_ = 0.f;
    int idleFrames_ = 0;
};

} // namespace plat
