#pragma once
// Debug aid: sinks along its own vertical axis at 25 m/s while turning about it at 2 degrees/s.
#include "platform/core/Component.h"
#include "platform/core/World.h"

class DebugMoveCamera : public plat::Component {
protected:
    void update() override {
        const float dt = world().time().deltaTime;
        transform().translate(plat::vec::down * (25.f * dt), plat::Space::Self);
        transform().rotate(plat::vec::up, 2.f * dt, plat::Space::Self);
    }
};
