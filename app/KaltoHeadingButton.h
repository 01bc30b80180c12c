#pragma once
// The compass of the globe view: turned by the camera's heading every frame; a press turns the
// globe north. Main thread only.
#include "platform/core/Component.h"

class KaltoHeadingButton : public plat::Component {
public:
    void headNorth();
    // The camera's heading in degrees, in [0, 360): the yaw of the rotation target's local rotation.
    static float cameraHeading();

protected:
    void update() override;
};
