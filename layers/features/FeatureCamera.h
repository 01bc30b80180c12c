#pragma once
// The cameras the map features turn to and scale with. The globe camera is the scene's
// KaltoEarthCamera when it has one (never created on demand here), else the main camera. Looked up
// once per frame of the current world (a camera made in the middle of a frame is seen from the
// next); main thread only.
namespace plat {
class Camera;
class Transform;
} // namespace plat

namespace features {

// The globe camera's camera, or the main camera, or null.
plat::Camera* globeCamera();
// The transform whose up vector the features that face the camera keep as up (the globe camera's).
plat::Transform* globeCameraTransform();
plat::Camera* mainCamera();

} // namespace features
