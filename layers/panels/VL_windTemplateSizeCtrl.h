#pragma once
// Keeps the wind particles of a weather box readable from near and far: every frame their start
// size follows the distance to the globe camera, min(d / 100000, 1) * maxSize and never below
// minSize. The size goes to the particle system through applyStartSize, which the wind template
// that owns the particles sets. Main thread only.
#include "platform/core/Component.h"

#include <functional>

class VL_windTemplateSizeCtrl : public plat::Component {
public:
    float minSize = 10;
    float maxSize = 350;
    float startSize = 0; // the size set in the last frame
    std::function<void(float)> applyStartSize;

    // The start size at `distance` metres from the camera.
    static float sizeForDistance(float distance, float minSize, float maxSize);

protected:
    void update() override;
};
