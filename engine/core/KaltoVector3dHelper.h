#pragma once
// Conversions between the engine's single-precision vectors and double ones, and projections kept in
// double precision.
#include "engine/core/Vector3d.h"

class KaltoVector3dHelper {
public:
    static plat::Vector3 toFloatVector(const Vector3d& v) {
        return plat::Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
    }
    static Vector3d toDoubleVector(const plat::Vector3& v) { return Vector3d(v.x, v.y, v.z); }

    // The part of `vector` along `onNormal`; zero when onNormal is (nearly) zero.
    static Vector3d Project(const Vector3d& vector, const Vector3d& onNormal) {
        const double sq = glm::dot(onNormal, onNormal);
        if (sq < kZeroLengthSquared) return Vector3d(0.0);
        return onNormal * glm::dot(vector, onNormal) / sq;
    }
    static Vector3d ProjectOnPlane(const Vector3d& vector, const Vector3d& planeNormal) {
        return vector - Project(vector, planeNormal);
    }

    // The engine's smallest positive single-precision value, used as the zero-length threshold.
    static constexpr double kZeroLengthSquared = 1.40129846432482e-45;
};
