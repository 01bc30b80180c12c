#pragma once
// Keeps a scene object facing the main camera (when faceCamera) and scaled with its distance
// (d / 100 x size), after the other per-frame updates. Main thread only.
#include "platform/core/Component.h"

class KaltoPOI : public plat::Component {
public:
    bool faceCamera = true;
    float size = 10;

protected:
    void lateUpdate() override;
};
