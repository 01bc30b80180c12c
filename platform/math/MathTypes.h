#pragma once
// Single-precision math of the engine layer. The engine's axes: x right, y up, z forward
// (left-handed, as the globe code expects); rotations are plain quaternions on raw coordinates.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace plat {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat; // glm::quat stores (x, y, z, w); its constructor takes (w, x, y, z)
using Matrix4x4 = glm::mat4;  // column-major

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr float kEpsilon = 1.401298e-45f; // smallest positive float, the engine's "epsilon"
inline constexpr float kDeg2Rad = 0.0174532924f;
inline constexpr float kRad2Deg = 57.29578f;

inline float clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

namespace vec {
inline const Vector3 zero{0, 0, 0};
inline const Vector3 one{1, 1, 1};
inline const Vector3 up{0, 1, 0};
inline const Vector3 down{0, -1, 0};
inline const Vector3 right{1, 0, 0};
inline const Vector3 left{-1, 0, 0};
inline const Vector3 forward{0, 0, 1};
inline const Vector3 back{0, 0, -1};
} // namespace vec

inline Quaternion identityQuat() {
    return Quaternion(1.f, 0.f, 0.f, 0.f);
}

// Rotation of `degrees` about `axis` (normalised here).
Quaternion angleAxis(float degrees, const Vector3& axis);

// Euler angles in degrees applied about z, then x, then y.
Quaternion euler(const Vector3& degrees);

// Euler angles of a rotation (inverse of euler), each in [0, 360).
Vector3 eulerAngles(const Quaternion& q);

// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
Quaternion lookRotation(const Vector3& forward, const Vector3& up = vec::up);

// Translation * rotation * scale.
Matrix4x4 trs(const Vector3& t, const Quaternion& r, const Vector3& s);

inline Vector3 transformPoint(const Matrix4x4& m, const Vector3& p) {
    return Vector3(m * Vector4(p, 1.f));
}
inline Vector3 transformVector(const Matrix4x4& m, const Vector3& v) {
    return Vector3(m * Vector4(v, 0.f));
}

} // namespace plat
