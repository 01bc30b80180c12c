#pragma once
// Double-precision vectors and quaternions for positions relative to the globe centre, where single
// precision would lose the metre. Quaternions store (x, y, z, w); build them with makeQuaterniond,
// since GLM's own constructor takes w first.
#include "platform/math/MathTypes.h"

#include <glm/gtc/quaternion.hpp>

using Vector3d = glm::dvec3;
using Quaterniond = glm::dquat;

inline Quaterniond makeQuaterniond(double x, double y, double z, double w) {
    return Quaterniond(w, x, y, z);
}
inline Quaterniond identityQuaterniond() {
    return Quaterniond(1.0, 0.0, 0.0, 0.0);
}
