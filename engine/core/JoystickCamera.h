#pragma once
// Development camera driven by the on-screen joystick axes "CamTranslateForward",
// "CamTranslateSide", "CamRotY" and "CamRotX" (each -1 to 1): moves along its own forward and right
// axes (per second), pitches about its own x axis and turns about the world's vertical (per frame).
#include "platform/core/Component.h"

class JoystickCamera : public plat::Component {
public:
    float moveSpeed = 10;
    float rotSpeed = 1;

protected:
    void update() override;
};
