#pragma once
// Closes every open menu (side menu, map-layer panel, live-tracking events menu, toolbox) once per
// new touch that starts on the globe, not over the UI; a drag does not close them again.
// Main thread only.
#include "platform/core/Component.h"

class VL_CloseMenusOnMapClickHandler : public plat::Component {
public:
    bool touchedLastFrame = false;

protected:
    void update() override;
};
