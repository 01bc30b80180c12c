#pragma once
// World-space canvases seen through the world's main camera: a projection for
// EventSystem::setWorldCamera or Canvas::setWorldCamera. The camera is looked up at each call, so
// the projection follows camera changes; points behind the camera (or without a camera) give none.
#include "platform/ui/Canvas.h"

namespace plat {

class World;

WorldToScreenFn mainCameraProjection(World& world);

} // namespace plat
