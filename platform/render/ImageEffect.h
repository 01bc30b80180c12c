#pragma once
// A full-screen effect on a camera: a component on the camera's object that also derives from
// ImageEffect. The camera then draws into a picture of its own size (colour RGBA8 and a 24-bit depth
// buffer, whose contents start as the frame's picture so far when the camera does not clear
// colour); onRenderImage gets it and must draw into `destination` (null: the frame's target) with
// Graphics::blit. Main thread only.
#include <memory>

namespace plat {

class RenderTexture;

class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    virtual void onRenderImage(const std::shared_ptr<RenderTexture>& source, RenderTexture* destination) = 0;
};

} // namespace plat
