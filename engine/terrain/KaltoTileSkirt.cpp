#include "engine/terrain/KaltoTileSkirt.h"

#include "engine/geo/KaltoWGS84Ellipsoid.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

enum Edge { South, North, West, East };
constexpr std::array<Edge, 4> kEdges{South, North, West, East};

// Grid index of vertex k along an edge (west to east along south and north, south to north along
// west and east).
std::size_t edgeVertex(Edge e, std::size_t k, std::size_t n) {
    switch (e) {
    case South:
        return k * n;
    case North:
        return (n - 1) + k * n;
    case West:
        return k;
    case East:
        return k + (n - 1) * n;
    }
    return 0;
}

bool holdsGrid(const std::vector<plat::Vector3>& vertices, const std::vector<plat::Vector2>& uvs, int r) {
    if (r < 1) return false;
    const auto n = static_cast<std::size_t>(r) + 1;
    return vertices.size() == n * n && uvs.size() == vertices.size();
}

// Appends the copies of the edge vertices and, after each edge's copies, the bottoms that
// `bottom(gridIndex)` gives.
template <typename Bottom>
void appendWalls(std::vector<plat::Vector3>& vertices, std::vector<plat::Vector2>& uvs, int r,
                 Bottom bottom) {
    const auto n = static_cast<std::size_t>(r) + 1;
    const std::size_t total = vertices.size() + KaltoTileSkirt::vertexCount(r);
    vertices.reserve(total);
    uvs.reserve(total);
    for (Edge e : kEdges) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t a = edgeVertex(e, k, n);
            const plat::Vector3 v = vertices[a];
            const plat::Vector2 uv = uvs[a];
            vertices.push_back(v);
            uvs.push_back(uv);
        }
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t a = edgeVertex(e, k, n);
            const plat::Vector3 v = bottom(a);
            const plat::Vector2 uv = uvs[a];
            vertices.push_back(v);
            uvs.push_back(uv);
        }
    }
}

} // namespace

std::size_t KaltoTileSkirt::vertexCount(int r) {
    return r < 1 ? 0 : 8 * (static_cast<std::size_t>(r) + 1);
}

void KaltoTileSkirt::appendTriangles(int r, std::vector<std::uint32_t>& triangles) {
    if (r < 1) return;
    const auto n = static_cast<std::uint32_t>(r) + 1;
    const std::uint32_t first = n * n;
    triangles.reserve(triangles.size() + 24 * static_cast<std::size_t>(r));
    for (Edge e : kEdges) {
        const std::uint32_t top = first + static_cast<std::uint32_t>(e) * 2 * n, bottom = top + n;
        // Clockwise seen from outside: the wall's left end, as a viewer facing the tile sees it,
        // first. Looking north at the south wall or west at the east wall, k grows to the right.
        const bool kGrowsRight = e == South || e == East;
        for (std::uint32_t k = 0; k + 1 < n; ++k) {
            const std::uint32_t l = kGrowsRight ? k : k + 1, rr = kGrowsRight ? k + 1 : k;
            triangles.insert(triangles.end(),
                             {top + l, top + rr, bottom + rr, top + l, bottom + rr, bottom + l});
        }
    }
}

bool KaltoTileSkirt::appendOnGlobe(std::vector<plat::Vector3>& vertices, std::vector<plat::Vector2>& uvs,
                                   int r, const Vector3d& reference, double scale) {
    if (!holdsGrid(vertices, uvs, r)) return false;
    if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
    const auto n = static_cast<std::size_t>(r) + 1;
    // Engine axes put the polar axis on z; the equatorial radius serves x and y.
    const double a = KaltoWGS84Ellipsoid::kEquatorialRadius / scale,
                 c = KaltoWGS84Ellipsoid::kPolarRadius / scale;
    auto place = [&](std::size_t k) { return reference + Vector3d(vertices[k]); };
    auto ellipsoidRadius = [&](const Vector3d& unit) {
        return 1.0 / std::sqrt((unit.x * unit.x + unit.y * unit.y) / (a * a) + unit.z * unit.z / (c * c));
    };
    // The lowest edge vertex (never above the ellipsoid: a coarser neighbour may lie on it bare) and
    // the longest edge segment, which bounds how far a coarser neighbour's straight edge sags.
    double lowest = 0.0, longest = 0.0;
    for (Edge e : kEdges)
        for (std::size_t k = 0; k < n; ++k) {
            const Vector3d p = place(edgeVertex(e, k, n));
            const double len = glm::length(p);
            if (len > 0.0) lowest = std::min(lowest, len - ellipsoidRadius(p / len));
            if (k + 1 < n)
                longest = std::max(longest, glm::length(Vector3d(vertices[edgeVertex(e, k + 1, n)]) -
                                                        Vector3d(vertices[edgeVertex(e, k, n)])));
        }
    const double below = lowest - longest;
    appendWalls(vertices, uvs, r, [&](std::size_t k) {
        const Vector3d p = place(k);
        const double len = glm::length(p);
        if (!(len > 0.0)) return vertices[k];
        const Vector3d unit = p / len;
        const Vector3d d = unit * (ellipsoidRadius(unit) + below) - reference;
        return plat::Vector3(static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z));
    });
    return true;
}

bool KaltoTileSkirt::appendFlat(std::vector<plat::Vector3>& vertices, std::vector<plat::Vector2>& uvs, int r,
                                float depth) {
    if (!holdsGrid(vertices, uvs, r)) return false;
    appendWalls(vertices, uvs, r,
                [&](std::size_t k) { return vertices[k] - plat::Vector3(0.f, depth, 0.f); });
    return true;
}

std::span<const plat::Vector3> KaltoTileSkirt::grid(std::span<const plat::Vector3> vertices, int r) {
    if (r < 1) return {};
    const auto n = static_cast<std::size_t>(r) + 1;
    if (vertices.size() < n * n) return {};
    return vertices.first(n * n);
}
