#pragma once
// A camera component for looking at the globe's triangles: while `enable` is set its camera clears
// to a plain colour and draws the scene as edges; otherwise it clears to the sky and fills as usual.
// Main thread only.
#include "platform/core/Component.h"

class WireFrame : public plat::Component {
public:
    bool enable = false;

protected:
    void onPreRender(plat::Component& camera) override;
};
