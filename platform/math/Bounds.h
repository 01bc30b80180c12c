/*
 * Keeps a box as centre and half size and works out its corners on demand, so the containment,
 * overlap and ray tests first rebuild min and max. Growing runs the other way, through setMinMax.
 * The ray test narrows a distance interval one axis at a time, and transforming returns a new box.
 */
#pragma once
#include "platform/math/MathTypes.h"
#include "platform/math/Ray.h"

#include <optional>

namespace plat {

// Axis-aligned box given by centre and half extents.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void setMinMax(const Vector3& mn, const Vector3& mx) {
        center = (mn + mx) * 0.5f;
        extents = (mx - mn) * 0.5f;
    }
    // A default box is the single point at the origin, so growing one keeps the origin inside;
    // begin from a first real point to avoid that.
    void encapsulate(const Vector3& p) { setMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void encapsulate(const Bounds& b) { setMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
    bool contains(const Vector3& p) const {
        Vector3 mn = min(), mx = max();
        return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
    }
    bool intersects(const Bounds& b) const {
        Vector3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    // Distance along the ray to the box (0 when the origin is inside), or nothing.
    std::optional<float> intersectRay(const Ray& ray) const;

    // The axis-aligned box around this box transformed by `m`.
    Bounds transformed(const Matrix4x4& m) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

inline std::optional<float> Bounds::intersectRay(const Ray& ray) const {
    Vector3 mn = min(), mx = max();
    float tmin = 0.f, tmax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // A ray parallel to these two faces can hit only if it starts between them; dividing by d
        // could give NaN.
        if (std::abs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return std::nullopt;
            continue;
        }
        float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        // Because tmin starts at 0, a box behind the origin fails: faces at -6 and -4 leave tmax
        // at -4. Faces at 4 and 6 return 4.
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    return tmin;
}

inline Bounds Bounds::transformed(const Matrix4x4& m) const {
    Vector3 c = transformPoint(m, center);
    Vector3 e{0, 0, 0};
    // Absolute values add up the farthest reach of the corners: half size 1 turned 45 degrees
    // about z reaches 0.707 + 0.707 = 1.414 on x.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            e[row] += std::abs(m[col][row]) * extents[col];
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

} // namespace plat
