/*
 * Turns the fed mouse, key, text and finger state into one snapshot per frame, and derives axis
 * values and finger gestures from it. beginFrame moves current buttons and keys to previous and
 * pending ones to current, so presses and releases show as differences between two frames. Scroll
 * and text are used up by a frame, while held buttons, keys and fingers persist until fed again or
 * released.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace plat {

Input::Input() {
    // Default axes: arrows and WASD, as desktop engines provide them.
    defineKeyAxis("Horizontal", Key::RightArrow, Key::LeftArrow, Key::D, Key::A);
    defineKeyAxis("Vertical", Key::UpArrow, Key::DownArrow, Key::W, Key::S);
}

bool Input::anyKey() const {
    // Skips slot 0, which belongs to Key::None and also receives out-of-range keys.
    return std::any_of(keys_.begin() + 1, keys_.end(), [](bool b) { return b; }) ||
           std::any_of(mouse_.begin(), mouse_.end(), [](bool b) { return b; });
}

void Input::defineKeyAxis(std::string name, Key positive, Key negative, Key altPositive, Key altNegative) {
    axes_[std::move(name)] = KeyAxis{positive, negative, altPositive, altNegative};
}

float Input::axis(std::string_view name) const {
    // These names are matched first, so a key axis defined under one of them is not reached.
    if (name == "Mouse X") return mouseDelta_.x;
    if (name == "Mouse Y") return mouseDelta_.y;
    if (name == "Mouse ScrollWheel") return scroll_.y;
    auto it = axes_.find(name);
    if (it == axes_.end()) return 0.f;
    const KeyAxis& a = it->second;
    auto held = [this](Key k) { return k != Key::None && key(k); };
    // Opposite keys cancel to 0, and holding both keys of one direction still gives 1.
    float v = 0.f;
    if (held(a.pos) || held(a.altPos)) v += 1.f;
    if (held(a.neg) || held(a.altNeg)) v -= 1.f;
    return v;
}

Vector2 Input::firstFingerPosition() const {
    return touches_.empty() ? Vector2{0, 0} : touches_[0].position;
}

Vector2 Input::meanFingerMovement() const {
    if (touches_.empty()) return {0, 0};
    Vector2 sum{0, 0};
    for (const Touch& t : touches_)
        sum += t.deltaPosition;
    // Ended touches count with a zero delta: one finger moving by (6, 0) while another lifts gives
    // (3, 0).
    return sum / static_cast<float>(touches_.size());
}

float Input::pinchScale() const {
    if (touches_.size() < 2) return 1.f;
    const Touch& a = touches_[0];
    const Touch& b = touches_[1];
    float now = glm::length(a.position - b.position);
    // Last frame's positions are recovered from the deltas. Fingers now 200 pixels apart that were
    // 100 apart give 2.
    float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    if (before < 1e-3f) return 1.f;
    return now / before;
}

float Input::twistAngle() const {
    if (touches_.size() < 2) return 0.f;
    const Touch& a = touches_[0];
    const Touch& b = touches_[1];
    Vector2 now = b.position - a.position;
    Vector2 before = (b.position - b.deltaPosition) - (a.position - a.deltaPosition);
    if (glm::length(now) < 1e-3f || glm::length(before) < 1e-3f) return 0.f;
    float ang = std::atan2(now.y, now.x) - std::atan2(before.y, before.x);
    constexpr float pi = 3.14159265358979f;
    // Takes the short way round: a turn from 170 to -170 degrees differs by -340, which becomes
    // 20.
    while (ang > pi)
        ang -= 2 * pi;
    while (ang < -pi)
        ang += 2 * pi;
    return ang * kRad2Deg;
}

// Changes pending state only; the releases show up at the next beginFrame.
void Input::releaseAll() {
    pendingMouse_.fill(false);
    pendingKeys_.fill(false);
    pendingFingers_.clear();
}

void Input::beginFrame() {
    prevMouse_ = mouse_;
    mouse_ = pendingMouse_;
    Vector2 newPos = pendingMousePos_;
    // mousePresent_ still holds last frame's value here, so the mouse's first appearance gives no
    // jump from (0, 0).
    mouseDelta_ = mousePresent_ ? newPos - mousePos_ : Vector2{0, 0};
    mousePos_ = newPos;
    mousePresent_ = pendingMousePresent_;
    scroll_ = pendingScroll_;
    pendingScroll_ = {0, 0};
    prevKeys_ = keys_;
    keys_ = pendingKeys_;
    text_ = std::move(pendingText_);
    pendingText_.clear();

    std::vector<Touch> next;
    next.reserve(pendingFingers_.size());
    for (auto& [id, pos] : pendingFingers_) {
        Touch t;
        t.fingerId = id;
        t.position = pos;
        // t.fingerId, not the binding: clang 14 (the fuzz build) cannot capture structured bindings.
        auto prev = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& o) {
            // An ended touch stays listed for one frame; a finger reusing its id must begin anew.
            return o.fingerId == t.fingerId && o.phase != TouchPhase::Ended &&
                   o.phase != TouchPhase::Canceled;
        });
        if (prev == touches_.end()) {
            t.phase = TouchPhase::Began;
        } else {
            t.deltaPosition = pos - prev->position;
            t.phase = glm::length(t.deltaPosition) > 0.f ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        next.push_back(t);
    }
    // Fingers lifted since the last frame are reported once as ended, where they were.
    for (const Touch& o : touches_) {
        // Already reported as ended, so it drops out now.
        if (o.phase == TouchPhase::Ended || o.phase == TouchPhase::Canceled) continue;
        bool still = std::any_of(pendingFingers_.begin(), pendingFingers_.end(),
                                 [&](auto& f) { return f.first == o.fingerId; });
        if (!still) {
            Touch t = o;
            t.deltaPosition = {0, 0};
            t.phase = TouchPhase::Ended;
            next.push_back(t);
        }
    }
    touches_ = std::move(next);
}

} // namespace plat
