#pragma once
// The six planes of a view-projection matrix (GL clip space), for culling boxes.
#include "platform/math/Bounds.h"
#include "platform/math/MathTypes.h"

#include <array>

namespace plat {

struct Frustum {
    // Plane (n, d): points p with dot(n, p) + d >= 0 are inside. Order: left, right, bottom, top, near, far.
    std::array<Vector4, 6> planes{};

    static Frustum fromMatrix(const Matrix4x4& viewProjection) {
        Frustum f;
        const Matrix4x4& m = viewProjection;
        auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
        const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (Vector4& p : f.planes) {
            float len = glm::length(Vector3(p));
            if (len > 0.f) p /= len;
        }
        return f;
    }

    // False only when the box lies wholly outside one plane (a conservative test, as culling wants).
    bool intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            const float r =
                b.extents.x * std::abs(n.x) + b.extents.y * std::abs(n.y) + b.extents.z * std::abs(n.z);
            if (glm::dot(n, b.center) + p.w + r < 0.f) return false;
        }
        return true;
    }
    bool contains(const Vector3& point) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), point) + p.w < 0.f) return false;
        return true;
    }
};

} // namespace plat
