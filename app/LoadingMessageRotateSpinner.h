#pragma once
// Turns the spinner image about its own forward axis, `speed` degrees per second of scaled time.
#include "platform/core/Component.h"

class LoadingMessageRotateSpinner : public plat::Component {
public:
    float speed = 250.f;

protected:
    void update() override;
};
