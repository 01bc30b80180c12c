#include "platform/math/EarClipping.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace plat {
namespace {

double cross(const glm::dvec2& o, const glm::dvec2& a, const glm::dvec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

} // namespace

Result<std::vector<std::uint32_t>> earClip(const std::vector<glm::dvec2>& points, EarClipOptions options) {
    if (points.size() >= std::numeric_limits<std::uint32_t>::max())
        return fail("Outline too large to triangulate");
    // The outline without repeated points.
    std::vector<std::uint32_t> idx;
    idx.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::dvec2& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return fail("Outline with a point that is not a number");
        if (!idx.empty() && points[idx.back()] == p) continue;
        idx.push_back(static_cast<std::uint32_t>(i));
    }
    while (idx.size() > 1 && points[idx.front()] == points[idx.back()])
        idx.pop_back();
    const std::size_t n = idx.size();
    if (n < 3) return fail("Outline with fewer than three distinct points");

    double area2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::dvec2& a = points[idx[i]];
        const glm::dvec2& b = points[idx[(i + 1) % n]];
        area2 += a.x * b.y - b.x * a.y;
    }
    // Rounding (single-precision coordinates above all) leaves a straight line a trace of area:
    // below a millionth of its extent squared the outline counts as flat.
    glm::dvec2 lo = points[idx[0]], hi = lo;
    for (std::uint32_t i : idx) {
        lo = glm::min(lo, points[i]);
        hi = glm::max(hi, points[i]);
    }
    const glm::dvec2 extent = hi - lo;
    if (!std::isfinite(area2) || !(std::abs(area2) > 1e-6 * glm::dot(extent, extent)))
        return fail("Outline without area");
    const double orient = area2 > 0 ? 1.0 : -1.0;

    std::vector<std::size_t> prev(n), next(n);
    for (std::size_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    auto pt = [&](std::size_t k) -> const glm::dvec2& { return points[idx[k]]; };
    auto turn = [&](std::size_t k) { return orient * cross(pt(prev[k]), pt(k), pt(next[k])); };
    std::vector<char> reflex(n);
    for (std::size_t i = 0; i < n; ++i)
        reflex[i] = turn(i) <= 0 ? 1 : 0;

    std::size_t tests = 0;
    bool overCap = false;
    // An ear: a convex corner whose triangle holds no other corner of the remaining outline. Only
    // reflex corners can lie inside a convex corner's triangle of a simple outline.
    auto isEar = [&](std::size_t k) {
        if (reflex[k]) return false;
        const std::size_t a = prev[k], c = next[k];
        const glm::dvec2 &pa = pt(a), &pb = pt(k), &pc = pt(c);
        for (std::size_t m = next[c]; m != a; m = next[m]) {
            if (++tests > options.maxTests) {
                overCap = true;
                return false;
            }
            if (!reflex[m]) continue;
            const glm::dvec2& p = pt(m);
            if (p == pa || p == pb || p == pc) continue;
            if (orient * cross(pa, pb, p) >= 0 && orient * cross(pb, pc, p) >= 0 &&
                orient * cross(pc, pa, p) >= 0)
                return false;
        }
        return true;
    };

    std::vector<std::uint32_t> tris;
    tris.reserve(3 * (n - 2));
    auto clip = [&](std::size_t k) {
        const std::size_t a = prev[k], c = next[k];
        // A sliver of no area adds nothing to draw.
        if (cross(pt(a), pt(k), pt(c)) != 0) {
            tris.push_back(idx[a]);
            tris.push_back(idx[k]);
            tris.push_back(idx[c]);
        }
        next[a] = c;
        prev[c] = a;
        reflex[a] = turn(a) <= 0 ? 1 : 0;
        reflex[c] = turn(c) <= 0 ? 1 : 0;
        return c;
    };

    std::size_t remaining = n;
    std::size_t cur = 0;
    std::size_t sinceLastClip = 0;
    while (remaining > 3) {
        if (isEar(cur)) {
            cur = clip(cur);
            --remaining;
            sinceLastClip = 0;
            continue;
        }
        if (overCap) return fail("Outline too complex to triangulate (" + std::to_string(n) + " points)");
        cur = next[cur];
        if (++sinceLastClip < remaining) continue;
        // A whole pass without an ear: the outline is not simple. Clip the first convex corner,
        // else any corner, so every pass ends with one corner less.
        std::size_t pick = cur;
        for (std::size_t m = next[cur], steps = 0; steps < remaining; m = next[m], ++steps)
            if (!reflex[m]) {
                pick = m;
                break;
            }
        cur = clip(pick);
        --remaining;
        sinceLastClip = 0;
    }
    clip(cur);
    if (tris.empty()) return fail("Outline gave no triangle");
    return tris;
}

} // namespace plat
