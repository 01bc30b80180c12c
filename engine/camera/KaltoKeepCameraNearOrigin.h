#pragma once
// The floating origin of the globe. Single-precision engine positions are exact to a few millimetres
// only near the engine origin, so whenever the main camera is more than 1,000 m from it, the globe's
// centre (KaltoGeneralConfiguration::globePosition, double precision) is shifted back by the
// camera's position and recenterEvent tells the camera rig and every positioned object to place
// themselves again. Checked once per frame, so the globe moves at most once per frame.
// Main thread only.
#include "engine/camera/CameraRecenterEvent.h"
#include "platform/core/Component.h"

#include <cstdint>

namespace plat {
class Camera;
}
class KaltoEarthCamera;

class KaltoKeepCameraNearOrigin : public plat::Component {
public:
    // Squared distance from the origin, square metres, beyond which (strictly) the globe shifts.
    float threshold = 1000000.f;
    // Listeners, in the order added: the globe camera's rig first, then the tile-position updater
    // (each added at creation, when the scene has one).
    CameraRecenterEvent recenterEvent;
    // The scene's globe camera, taken at creation.
    plat::Handle<KaltoEarthCamera> earthCam;
    // The main camera, taken at creation (and again if it goes away).
    plat::Handle<plat::Camera> cam;

    // Shifts the globe by the camera's engine position now and raises recenterEvent with it.
    void recenter();

protected:
    void awake() override;
    void update() override;

private:
    plat::Camera* camera();
};
