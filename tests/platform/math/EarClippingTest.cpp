// Ear clipping: simple outlines give exactly their area in triangles wound like the outline;
// repeated points are skipped; outlines that are not simple end in bounded work, with triangles
// or an error, never a hang.
#include "platform/math/EarClipping.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>

namespace {

using Pts = std::vector<glm::dvec2>;

double signedArea(const Pts& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& u = p[i];
        const auto& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

double triArea(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c) {
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

// Every triangle wound like the outline and their areas summing to its area: for a simple
// outline that means no overlap and no gap.
void expectExactCover(const Pts& outline, const Pts& points, const std::vector<std::uint32_t>& tris) {
    ASSERT_EQ(tris.size() % 3, 0u);
    const double want = signedArea(outline);
    double sum = 0;
    for (std::size_t t = 0; t < tris.size(); t += 3) {
        for (int k = 0; k < 3; ++k)
            ASSERT_LT(tris[t + static_cast<std::size_t>(k)], points.size());
        const double a = triArea(points[tris[t]], points[tris[t + 1]], points[tris[t + 2]]);
        EXPECT_GT(a * want, 0) << "triangle " << t / 3 << " turns the other way";
        sum += a;
    }
    EXPECT_NEAR(sum, want, 1e-9 * std::abs(want) + 1e-12);
}

Pts star(std::size_t n, double inner) {
    Pts p;
    for (std::size_t i = 0; i < n; ++i) {
        const double ang = 2 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(n);
        const double r = (i % 2) ? inner : 1.0;
        p.emplace_back(r * std::cos(ang), r * std::sin(ang));
    }
    return p;
}

TEST(EarClipping, SimpleOutlinesAreCoveredExactly) {
    const Pts square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Pts lShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const Pts comb{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1},
                   {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    const Pts collinearRun{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}};
    const std::pair<const char*, Pts> cases[] = {
        {"square", square},
        {"square clockwise", Pts(square.rbegin(), square.rend())},
        {"L", lShape},
        {"comb", comb},
        {"collinear run", collinearRun},
        {"star of 2000", star(2000, 0.5)},
        {"star of 2000 clockwise",
         [] {
             Pts s = star(2000, 0.5);
             return Pts(s.rbegin(), s.rend());
         }()},
    };
    for (const auto& [name, outline] : cases) {
        SCOPED_TRACE(name);
        auto tris = plat::earClip(outline);
        ASSERT_TRUE(tris.ok()) << tris.error().message;
        expectExactCover(outline, outline, *tris);
    }
}

TEST(EarClipping, RepeatedPointsAndTheClosingPointAreSkipped) {
    const Pts closed{{0, 0}, {0, 0}, {2, 0}, {2, 1}, {2, 1}, {1, 2}, {0, 1}, {0, 0}};
    auto tris = plat::earClip(closed);
    ASSERT_TRUE(tris.ok());
    EXPECT_EQ(tris->size(), 9u); // five distinct corners, three triangles
    for (std::uint32_t i : *tris) {
        EXPECT_NE(i, 1u);
        EXPECT_NE(i, 4u);
        EXPECT_NE(i, 7u);
    }
    expectExactCover({{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}}, closed, *tris);
}

TEST(EarClipping, DegenerateOutlinesAreErrors) {
    const double nan = std::nan("");
    const std::pair<const char*, Pts> cases[] = {
        {"empty", {}},
        {"two points", {{0, 0}, {1, 1}}},
        {"one point repeated", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"not a number", {{0, 0}, {1, 0}, {nan, 1}}},
    };
    for (const auto& [name, outline] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(plat::earClip(outline).ok());
    }
}

TEST(EarClipping, OutlinesThatAreNotSimpleEndInBoundedWork) {
    Pts random;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 2000; ++i)
        random.emplace_back(u(rng), u(rng));
    // An outer ring with an inner ring appended, as polygons with holes arrive.
    Pts withHole{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}};
    const std::pair<const char*, Pts> cases[] = {
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
        {"ring with its hole appended", withHole},
        {"2000 random points", random},
    };
    for (const auto& [name, outline] : cases) {
        SCOPED_TRACE(name);
        auto tris = plat::earClip(outline);
        if (tris.ok()) {
            EXPECT_EQ(tris->size() % 3, 0u);
            for (std::uint32_t i : *tris)
                EXPECT_LT(i, outline.size());
        }
    }
    // The cap turns a long search into an error rather than more work.
    auto capped = plat::earClip(random, plat::EarClipOptions{1000});
    ASSERT_FALSE(capped.ok());
    EXPECT_NE(capped.error().message.find("too complex"), std::string::npos);
}

} // namespace
