#pragma once
// A camera component: before its camera draws, publishes the camera's heading to the tree shader as
// "_yCameraRot" = (180 - h) * pi / 180, h the heading in degrees brought into [0, 360), so the
// forest billboards turn to face it. Main thread only.
#include "platform/core/Component.h"

class KaltoSetMatrix : public plat::Component {
public:
    static constexpr const char* kGlobal = "_yCameraRot";
    static float yCameraRot(float headingDegrees);

protected:
    void onPreRender(plat::Component& camera) override;
};
