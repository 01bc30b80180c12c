/*
 * Keeps the pointer state between events and turns it into a finger list once per frame. The event
 * methods pass the raw mouse on at once and only note position, buttons and wheel; beginFrame then
 * picks one gesture. The right button wins over the left, and either wins over the wheel.
 */
#include "platform/render/PointerGestureMapper.h"

#include <cmath>

namespace plat {

void PointerGestureMapper::mouseMoved(Vector2 screen) {
    pos_ = screen;
    input_.setMousePosition(screen);
}

void PointerGestureMapper::mouseButton(int button, bool down) {
    input_.setMouseButton(button, down);
    if (button == 0) left_ = down;
    if (button == 1) right_ = down;
}

void PointerGestureMapper::scrolled(Vector2 delta) {
    input_.addScroll(delta);
    pendingScroll_ += delta.y;
}

void PointerGestureMapper::releaseAll() {
    left_ = right_ = false;
    pendingScroll_ = 0.f;
    mode_ = Mode::None;
    input_.releaseAll();
}

void PointerGestureMapper::beginFrame() {
    if (!synthesizeTouches) {
        // Wheel movement gathered while synthesis is off must not start a pinch once it is on
        // again.
        pendingScroll_ = 0.f;
        return;
    }
    const float half = fingerSpread * 0.5f;
    if (right_) {
        if (mode_ != Mode::TwoFinger) {
            mode_ = Mode::TwoFinger;
            anchor_ = pos_;
        }
        const Vector2 d = pos_ - anchor_;
        const float a = d.x * twistDegreesPerPixel * kDeg2Rad;
        const Vector2 arm(std::cos(a) * half, std::sin(a) * half);
        // The centre keeps the anchor's x and follows the pointer's y, so sideways movement only
        // twists. At the default 0.25 degrees, 360 pixels right turn the arm by 90 degrees.
        const Vector2 c(anchor_.x, pos_.y);
        input_.setFingers({{0, c - arm}, {1, c + arm}});
        pendingScroll_ = 0.f;
        return;
    }
    if (left_) {
        mode_ = Mode::Drag;
        input_.setFingers({{0, pos_}});
        pendingScroll_ = 0.f;
        return;
    }
    if (mode_ == Mode::Drag || mode_ == Mode::TwoFinger) mode_ = Mode::None;

    if (mode_ == Mode::None && pendingScroll_ != 0.f) {
        // The fingers go down first; the spread changes from the next frame on, as a real pinch.
        mode_ = Mode::Pinch;
        centre_ = pos_;
        spread_ = fingerSpread;
        idleFrames_ = 0;
    } else if (mode_ == Mode::Pinch) {
        if (pendingScroll_ != 0.f) {
            spread_ = std::clamp(spread_ * std::pow(pinchFactorPerNotch, pendingScroll_), 4.f, 20000.f);
            pendingScroll_ = 0.f;
            // One notch with the defaults: fingers land 120 pixels apart, move to 138 (120 * 1.15)
            // next frame, hold for one idle frame and lift on the second.
            idleFrames_ = 0;
        } else if (++idleFrames_ > 1) {
            mode_ = Mode::None;
        }
    }
    if (mode_ == Mode::Pinch) {
        const Vector2 arm(spread_ * 0.5f, 0.f);
        input_.setFingers({{0, centre_ - arm}, {1, centre_ + arm}});
    } else {
        input_.setFingers({});
    }
}

} // namespace plat
