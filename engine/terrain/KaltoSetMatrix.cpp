/*
 * Turns a camera's heading into one global shader angle just before that camera draws.
 */
#include "engine/terrain/KaltoSetMatrix.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Shader.h"

#include <cmath>
#include <numbers>

float KaltoSetMatrix::yCameraRot(float headingDegrees) {
    float h = std::fmod(headingDegrees, 360.f);
    // fmod keeps the sign: -90 becomes 270 here, giving -pi / 2.
    if (h < 0) h += 360.f;
    return (180.f - h) * std::numbers::pi_v<float> / 180.f;
}

void KaltoSetMatrix::onPreRender(plat::Component& camera) {
    plat::Shader::setGlobalFloat(kGlobal, yCameraRot(camera.sceneObject().transform().eulerAngles().y));
}
