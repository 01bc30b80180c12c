#pragma once
// Ray tests shared by the colliders. Rays here are `origin + t * direction` with any direction length,
// so a ray carried into an object's local space by an affine matrix keeps its world distances as t.
#include "platform/math/MathTypes.h"

#include <limits>
#include <optional>
#include <utility>

namespace plat::raymath {

// Where the ray's line enters and leaves the box [mn, mx] (enter may be negative: the origin is past
// the entry or inside). `axis` is the axis of the entry face (-1 when no slab bounds the entry, i.e.
// the ray runs parallel to every face it could enter), `side` -1 for the min face, +1 for the max face.
struct SlabHit {
    float enter;
    float exit;
    int axis;
    float side;
};

inline std::optional<SlabHit> raySlab(const Vector3& o, const Vector3& d, const Vector3& mn,
                                      const Vector3& mx) {
    SlabHit h{-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), -1, 0.f};
    for (int a = 0; a < 3; ++a) {
        if (d[a] == 0.f) {
            if (!(o[a] >= mn[a] && o[a] <= mx[a])) return std::nullopt;
            continue;
        }
        float t1 = (mn[a] - o[a]) / d[a], t2 = (mx[a] - o[a]) / d[a];
        float side = -1.f;
        if (t1 > t2) {
            std::swap(t1, t2);
            side = 1.f;
        }
        if (t1 > h.enter) {
            h.enter = t1;
            h.axis = a;
            h.side = side;
        }
        if (t2 < h.exit) h.exit = t2;
        if (!(h.enter <= h.exit)) return std::nullopt;
    }
    return h;
}

struct TriangleHit {
    float t;
    float u; // weight of v1
    float v; // weight of v2
};

// Möller–Trumbore without back-face culling: either side of the triangle is hit. Only hits with
// 0 <= t <= maxT count. Degenerate triangles and rays in the triangle's plane miss.
inline std::optional<TriangleHit> rayTriangle(const Vector3& o, const Vector3& d, const Vector3& v0,
                                              const Vector3& v1, const Vector3& v2, float maxT) {
    const Vector3 e1 = v1 - v0, e2 = v2 - v0;
    const Vector3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    if (det == 0.f) return std::nullopt;
    const float inv = 1.f / det;
    const Vector3 s = o - v0;
    const float u = glm::dot(s, p) * inv;
    if (!(u >= 0.f && u <= 1.f)) return std::nullopt; // written so that NaN misses too
    const Vector3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (!(v >= 0.f && u + v <= 1.f)) return std::nullopt;
    const float t = glm::dot(e2, q) * inv;
    if (!(t >= 0.f && t <= maxT)) return std::nullopt;
    return TriangleHit{t, u, v};
}

} // namespace plat::raymath
