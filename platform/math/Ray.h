#pragma once
#include "platform/math/MathTypes.h"

namespace plat {

// A half-line; the direction is kept normalised.
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};

    Ray() = default;
    Ray(const Vector3& o, const Vector3& d)
        : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : d) {}
    Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

} // namespace plat
