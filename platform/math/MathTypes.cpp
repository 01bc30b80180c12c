#include "platform/math/MathTypes.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

namespace plat {

Quaternion angleAxis(float degrees, const Vector3& axis) {
    float len = glm::length(axis);
    if (len < 1e-12f) return identityQuat();
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quaternion euler(const Vector3& d) {
    // Applied about z first, then x, then y: q = qy * qx * qz.
    Quaternion qx = glm::angleAxis(d.x * kDeg2Rad, vec::right);
    Quaternion qy = glm::angleAxis(d.y * kDeg2Rad, vec::up);
    Quaternion qz = glm::angleAxis(d.z * kDeg2Rad, vec::forward);
    return qy * qx * qz;
}

namespace {
float wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0.f) r += 360.f;
    if (r >= 360.f) r -= 360.f;
    return r;
}
} // namespace

Vector3 eulerAngles(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz. Row 1 column 2 (m[2][1] in glm's column-major) is -sin(x).
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.f, 1.f);
    float x, y, z;
    if (std::abs(sx) < 0.9999999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quaternion lookRotation(const Vector3& forward, const Vector3& up) {
    float len = glm::length(forward);
    if (len < 1e-12f) return identityQuat();
    Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // forward parallel to up: pick any perpendicular right axis
        r = glm::cross(std::abs(f.y) < 0.9f ? vec::up : vec::right, f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Matrix4x4 trs(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4x4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(t, 1.f);
    return m;
}

} // namespace plat
