#pragma once
// Sets how far the fog reaches from the pitch of its object (the globe camera's tilt): from
// fogEndMin at 270 degrees (looking at the horizon) up to fogEndMax toward 360 degrees (looking
// down); below 270 degrees fogEndMax. Every frame; main thread only.
#include "platform/core/Component.h"

class FogRender : public plat::Component {
public:
    static constexpr float fogEndMin = 8000;
    static constexpr float fogEndMax = 30000;

    // The fog end distance for a local rotation about X of `pitchDegrees` (any value; taken mod 360).
    static float fogEndFor(float pitchDegrees);

protected:
    void update() override;
};
