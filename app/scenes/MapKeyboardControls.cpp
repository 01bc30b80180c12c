/*
 * Turns the keys held in this frame into camera moves: it looks the camera up afresh, pans along
 * the bearing, then scales the height, with both steps tied to the frame's delta time so that
 * speed does not depend on frame rate.
 */
#include "app/scenes/MapKeyboardControls.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMetresPerDegree = 111320.0;
constexpr double kDegToRad = 0.017453292519943295;
} // namespace

void MapKeyboardControls::update() {
    KaltoEarthCamera* camera = world().findObjectOfType<KaltoEarthCamera>();
    if (!camera) return;
    const plat::Input& input = world().input();
    const float dt = world().time().deltaTime;
    const float zoom = camera->getZoom();

    const float right = input.axis("Horizontal");
    const float up = input.axis("Vertical");
    if (right != 0.f || up != 0.f) {
        const double metres = static_cast<double>(panHeightsPerSecond) * zoom * dt;
        const double b = camera->getBearing() * kDegToRad;
        // The top of the screen points at the bearing; its right at the bearing plus 90 degrees.
        const double north = metres * (up * std::cos(b) - right * std::sin(b));
        const double east = metres * (up * std::sin(b) + right * std::cos(b));
        const double lat = camera->currentAngleY;
        // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees it is half
        // as long, so the same metres east need twice the degrees. The floor of 0.01 keeps the
        // division finite at the poles.
        const double cosLat = std::max(std::cos(lat * kDegToRad), 0.01);
        camera->centerCamOnLatLng(lat + north / kMetresPerDegree,
                                  camera->currentAngleX + east / (kMetresPerDegree * cosLat), true);
    }

    // Opposite keys held together cancel to 0. Holding plus for one second multiplies the height
    // by 2.5^-1 = 0.4 at the default factor.
    int zoomIn = 0;
    if (input.key(plat::Key::Plus) || input.key(plat::Key::PageUp)) ++zoomIn;
    if (input.key(plat::Key::Minus) || input.key(plat::Key::PageDown)) --zoomIn;
    // The camera clamps the height in its own frame step.
    if (zoomIn != 0) camera->setZoom(zoom * std::pow(zoomFactorPerSecond, -static_cast<float>(zoomIn) * dt));

    if (input.keyDown(plat::Key::N)) camera->headNorth();
}
