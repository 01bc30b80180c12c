#pragma once
// A source of device camera pictures for the AR view (the tracked phone camera, or a test source):
// its latest picture and the optics the rendered globe must match. Main thread only.
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

#include <memory>

namespace plat {
class Texture;
}

class ARCamInterface : public plat::Component {
public:
    // The latest picture, or null before the first one.
    virtual std::shared_ptr<plat::Texture> getCameraTexture() = 0;
    virtual float getCameraVerticalFov() = 0; // degrees
    virtual plat::Matrix4x4 getProjectionMatrix() = 0;
    virtual float getAspectRatio() = 0; // width / height
};
