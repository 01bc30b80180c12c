#pragma once
// The map's "clear tracks" button: a tap removes every user track from the globe; the button's image
// shows only while a track is drawn. Put it on the button's object (next to its ui::Image).
// Main thread only.
#include "platform/core/Component.h"

class VL_ClearMapBtnScript : public plat::Component {
public:
    void clearMap();

protected:
    void update() override;
};
