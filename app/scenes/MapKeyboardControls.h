#pragma once
// Desktop keys for the globe camera, next to the pointer gestures: the arrow keys (or W, A, S, D)
// move the view centre toward the top, left, bottom or right of the screen, + and - (or Page Up and
// Page Down) bring the camera down or up, N turns north to the top. Speeds scale with the height,
// so a key feels the same from space and from a mountain top. Main thread only.
#include "platform/core/Component.h"

class MapKeyboardControls : public plat::Component {
public:
    // Share of the camera's height the view centre moves per second.
    float panHeightsPerSecond = 0.6f;
    // Factor by which the height changes per second.
    float zoomFactorPerSecond = 2.5f;

protected:
    void update() override;
};
