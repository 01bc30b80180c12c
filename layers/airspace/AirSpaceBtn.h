#pragma once
// On the airspace button: opens the airspace settings screen.
#include "platform/core/Component.h"

class AirSpaceBtn : public plat::Component {
public:
    void display();
};
