#pragma once
// Development keyboard camera on an AZERTY movement block: Z forward, S back, D right, Q left,
// A up, E down; the mouse wheel changes the speed.
#include "platform/core/Component.h"
#include "platform/math/Transform.h"

class CameraTranslate : public plat::Component {
public:
    float moveSpeed = 10000;
    float speedChangeSensibility = 10;
    float minSpeed = 10;
    plat::Space space = plat::Space::Self;

protected:
    void update() override;
};
