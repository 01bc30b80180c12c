#pragma once
// Keeps the wind particles of a weather box readable from near and far: every frame the start size
// of the first particle system among the object's children follows the distance to the globe
// camera, min(d / 100000, 1) * maxSize and never below minSize. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace plat {
class ParticleSystem;
}

class VL_windTemplateSizeCtrl : public plat::Component {
public:
    plat::Handle<plat::ParticleSystem> mainModule; // taken at start
    float minSize = 10;
    float maxSize = 350;
    float startSize = 0; // the size set in the last frame

    // The start size at `distance` metres from the camera.
    static float sizeForDistance(float distance, float minSize, float maxSize);

protected:
    void start() override;
    void update() override;
};
