#pragma once
// Shows its target only near the globe camera: active exactly while the camera is nearer than
// distanceForShowing (metres; at that distance it is hidden). Checked every frame; main thread.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace plat {
class SceneObject;
}

class VL_HideWithDistanceFromCamera : public plat::Component {
public:
    float distanceForShowing = 5000;
    plat::Handle<plat::SceneObject> targetTransform; // scene-set

protected:
    void update() override;
};
