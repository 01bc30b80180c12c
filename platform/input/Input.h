#pragma once
// Touches, mouse, keys, named axes and sensor stand-ins. The window (or a test) feeds the pending
// state at any time; beginFrame() turns it into this frame's snapshot, which every reader sees.
// Screen coordinates are pixels with the origin at the bottom-left corner.
#include "platform/math/MathTypes.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

enum class Key : int {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Plus,
    Minus,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    Input();

    // ---- this frame's snapshot
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }

    bool mouseButton(int button) const { return isButton(button) && mouse_[bi(button)]; }
    bool mouseButtonDown(int button) const {
        return isButton(button) && mouse_[bi(button)] && !prevMouse_[bi(button)];
    }
    bool mouseButtonUp(int button) const {
        return isButton(button) && !mouse_[bi(button)] && prevMouse_[bi(button)];
    }
    Vector2 mousePosition() const { return mousePos_; }
    Vector2 mouseDelta() const { return mouseDelta_; }
    Vector2 mouseScrollDelta() const { return scroll_; }
    bool mousePresent() const { return mousePresent_; }

    bool key(Key k) const { return keys_[idx(k)]; }
    bool keyDown(Key k) const { return keys_[idx(k)] && !prevKeys_[idx(k)]; }
    bool keyUp(Key k) const { return !keys_[idx(k)] && prevKeys_[idx(k)]; }
    bool anyKey() const;
    // Text typed during the last frame (UTF-8).
    const std::string& inputString() const { return text_; }

    // Named axes: key axes give -1, 0 or 1; "Mouse X" / "Mouse Y" the mouse movement in pixels;
    // "Mouse ScrollWheel" the vertical wheel. Unknown names give 0.
    float axis(std::string_view name) const;
    void defineKeyAxis(std::string name, Key positive, Key negative, Key altPositive = Key::None,
                       Key altNegative = Key::None);

    // ---- gestures derived from the touches of this frame
    Vector2 firstFingerPosition() const; // (0, 0) without touches
    Vector2 meanFingerMovement() const;  // mean per-frame delta of the touches
    float pinchScale() const;            // spread now / spread last frame; 1 with < 2 fingers
    float twistAngle() const;            // degrees, counter-clockwise positive; 0 with < 2 fingers

    // ---- sensor stand-ins
    bool compassEnabled() const { return compassEnabled_; }
    void setCompassEnabled(bool on) { compassEnabled_ = on; }
    float compassTrueHeading() const { return heading_; } // degrees clockwise from north
    void setCompassTrueHeading(float deg) { heading_ = deg; }
    // Degrees; negative means the reading is not valid (no compass on this machine by default).
    float compassHeadingAccuracy() const { return headingAccuracy_; }
    void setCompassHeadingAccuracy(float deg) { headingAccuracy_ = deg; }
    bool gyroEnabled() const { return gyroEnabled_; }
    void setGyroEnabled(bool on) { gyroEnabled_ = on; }
    Quaternion gyroAttitude() const { return attitude_; }
    void setGyroAttitude(const Quaternion& q) { attitude_ = q; }
    bool touchSupported() const { return touchSupported_; }
    void setTouchSupported(bool on) { touchSupported_ = on; }

    // ---- feeding (window or test)
    void setMousePosition(Vector2 p) {
        pendingMousePos_ = p;
        pendingMousePresent_ = true;
    }
    void setMouseButton(int button, bool down) {
        if (isButton(button)) pendingMouse_[bi(button)] = down;
    }
    void addScroll(Vector2 s) { pendingScroll_ += s; }
    void setKey(Key k, bool down) { pendingKeys_[idx(k)] = down; }
    void addText(std::string_view utf8) { pendingText_ += utf8; }
    // The fingers that are down now: (finger id, position).
    void setFingers(std::vector<std::pair<int, Vector2>> fingers) { pendingFingers_ = std::move(fingers); }
    void releaseAll();

    // Takes the snapshot for a new frame.
    void beginFrame();

private:
    static bool isButton(int button) { return button >= 0 && button < 3; }
    // Only after isButton() said yes.
    static std::size_t bi(int button) { return static_cast<std::size_t>(button); }
    static std::size_t idx(Key k) {
        auto i = static_cast<std::size_t>(k);
        return i < kKeys ? i : 0;
    }
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

    struct KeyAxis {
        Key pos, neg, altPos, altNeg;
    };

    std::vector<Touch> touches_;
    std::array<bool, 3> mouse_{}, prevMouse_{}, pendingMouse_{};
    Vector2 mousePos_{0, 0}, mouseDelta_{0, 0}, scroll_{0, 0};
    Vector2 pendingMousePos_{0, 0}, pendingScroll_{0, 0};
    bool mousePresent_ = false, pendingMousePresent_ = false;
    std::array<bool, kKeys> keys_{}, prevKeys_{}, pendingKeys_{};
    std::string text_, pendingText_;
    std::vector<std::pair<int, Vector2>> pendingFingers_;
    std::map<std::string, KeyAxis, std::less<>> axes_;

    bool compassEnabled_ = false, gyroEnabled_ = false, touchSupported_ = false;
    float heading_ = 0;
    float headingAccuracy_ = -1;
    Quaternion attitude_{1, 0, 0, 0};
};

} // namespace plat
