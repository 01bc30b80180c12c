#pragma once
// Sets the application's target frame rate at creation: targetFPS while limitEnabled, else -1 (the
// platform default, uncapped). The window's frame loop holds to it; headless runs keep their fixed
// step.
#include "platform/core/Component.h"

class KaltoLimitFPS : public plat::Component {
public:
    int targetFPS = 0;
    bool limitEnabled = false;

protected:
    void awake() override;
};
