#pragma once
// Caps the application's frame rate at creation, or leaves the platform default (-1).
#include "platform/core/Component.h"

class KaltoLimitFPS : public plat::Component {
public:
    int targetFPS = 0;
    bool limitEnabled = false;

protected:
    void awake() override;
};
