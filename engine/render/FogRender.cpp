/*
 * Maps the object's pitch linearly to a fog distance and writes it to the global render settings
 * each frame.
 */
#include "engine/render/FogRender.h"

#include "platform/core/SceneObject.h"
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

float FogRender::fogEndFor(float pitchDegrees) {
    float x = std::fmod(pitchDegrees, 360.f);
    // fmod keeps the sign: -45 becomes 315, so t is 0.5 and the result 19000.
    if (x < 0) x += 360.f;
    const float t = (x - 270.f) / 90.f;
    if (t < 0) return fogEndMax;
    return fogEndMin + (fogEndMax - fogEndMin) * std::min(t, 1.f);
}

void FogRender::update() {
    plat::RenderSettings::fogEndDistance = fogEndFor(transform().localEulerAngles().x);
}
