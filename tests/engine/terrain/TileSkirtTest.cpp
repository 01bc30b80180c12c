// The skirt after a tile's grid: copies of the edge vertices, bottoms under them below the ellipsoid
// and the lowest edge vertex, walls facing away from the tile, and the grid left as it was.
#include "app/scenes/TileTemplates.h"
#include "engine/terrain/KaltoEllipsoid.h"
#include "engine/terrain/KaltoTileSkirt.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kR = 8, kN = kR + 1;

// Grid index of vertex k along edge e (south, north, west, east), as the skirt walks them.
std::size_t edgeVertex(int e, int k) {
    const int i = e == 0 ? 0 : e == 1 ? kR : k, j = e == 2 ? 0 : e == 3 ? kR : k;
    return static_cast<std::size_t>(i + j * kN);
}
std::size_t topOf(int e, int k) {
    return static_cast<std::size_t>(kN * kN + e * 2 * kN + k);
}
std::size_t bottomOf(int e, int k) {
    return topOf(e, k) + kN;
}

std::vector<float> heights(float base, float relief) {
    std::vector<float> h(static_cast<std::size_t>(kN * kN));
    for (int j = 0; j < kN; ++j)
        for (int i = 0; i < kN; ++i)
            h[static_cast<std::size_t>(i + j * kN)] = base + relief * std::sin(0.7f * static_cast<float>(i)) *
                                                                 std::cos(0.4f * static_cast<float>(j));
    return h;
}

// The bottoms hang on the lines from the globe centre through their edge vertices, as far below the
// ellipsoid as the lowest edge vertex lies below it (or at it, when none does) plus the longest edge
// segment: a coarser neighbour's straight edge, or a neighbour lying bare on the ellipsoid, stays
// above them.
TEST(TileSkirt, HangsBelowTheEllipsoidAndTheLowestEdgeVertex) {
    const GoogleTile tile(1062, 729, 11);
    const struct {
        const char* name;
        float base, relief;
    } cases[] = {{"mountains", 2000.f, 900.f}, {"bare", 0.f, 0.f}, {"below the sea", -300.f, 250.f}};
    const KaltoEllipsoid::Grid bare = KaltoEllipsoid::computeEllispoidVertices(tile, kN, 1.f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> h = heights(c.base, c.relief);
        const KaltoEllipsoid::Grid g = KaltoEllipsoid::computeEllispoidAndHeightVertices(tile, h, kN, 1.f);
        std::vector<plat::Vector3> v = g.vertices;
        std::vector<plat::Vector2> uv = g.uvs;
        ASSERT_TRUE(KaltoTileSkirt::appendOnGlobe(v, uv, kR, g.southWestCorner, 1.0));
        ASSERT_EQ(v.size(), static_cast<std::size_t>(kN * kN) + KaltoTileSkirt::vertexCount(kR));
        ASSERT_EQ(uv.size(), v.size());
        EXPECT_TRUE(std::equal(g.vertices.begin(), g.vertices.end(), v.begin()))
            << "the grid comes first, untouched";

        double longest = 0, lowest = 0;
        for (int e = 0; e < 4; ++e)
            for (int k = 0; k < kN; ++k) {
                lowest = std::min(lowest, static_cast<double>(h[edgeVertex(e, k)]));
                if (k + 1 < kN)
                    longest = std::max(longest, glm::length(Vector3d(g.vertices[edgeVertex(e, k + 1)]) -
                                                            Vector3d(g.vertices[edgeVertex(e, k)])));
            }
        ASSERT_GT(longest, 1000.0);
        for (int e = 0; e < 4; ++e)
            for (int k = 0; k < kN; ++k) {
                const std::size_t a = edgeVertex(e, k);
                EXPECT_EQ(v[topOf(e, k)], g.vertices[a]) << e << "," << k;
                EXPECT_EQ(uv[topOf(e, k)], g.uvs[a]);
                EXPECT_EQ(uv[bottomOf(e, k)], g.uvs[a]);
                // The bare grid's vertex is the ellipsoid point under the raised one.
                const Vector3d ground = bare.southWestCorner + Vector3d(bare.vertices[a]);
                const Vector3d want = ground + glm::normalize(ground) * (lowest - longest);
                const Vector3d got = g.southWestCorner + Vector3d(v[bottomOf(e, k)]);
                EXPECT_NEAR(glm::distance(got, want), 0.0, 0.5) << e << "," << k;
            }
    }
}

// With the template's triangles, each wall's normals point away from the tile, level with the
// ground, and the grid's normals are those of the grid alone.
TEST(TileSkirt, WallsFaceAwayFromTheTileAndLeaveTheGridsNormals) {
    const GoogleTile tile(2130, 1460, 12);
    const KaltoEllipsoid::Grid g =
        KaltoEllipsoid::computeEllispoidAndHeightVertices(tile, heights(1500.f, 400.f), kN, 1.f);
    std::vector<plat::Vector3> v = g.vertices;
    std::vector<plat::Vector2> uv = g.uvs;
    ASSERT_TRUE(KaltoTileSkirt::appendOnGlobe(v, uv, kR, g.southWestCorner, 1.0));

    std::shared_ptr<plat::Mesh> mesh = vallora::tileGridMesh(kR)->clone();
    ASSERT_EQ(mesh->vertexCount(), v.size()) << "the template carries the skirt";
    const std::vector<std::uint32_t>& tris = mesh->triangles();
    ASSERT_EQ(tris.size(), static_cast<std::size_t>(kR * kR * 6 + 8 * kR * 3));
    EXPECT_LT(*std::max_element(tris.begin(), tris.end()), v.size());
    mesh->setVertices(v);
    mesh->setUV(uv);
    mesh->recalculateNormals();
    EXPECT_TRUE(mesh->validate().empty()) << mesh->validate();

    plat::Mesh gridOnly;
    gridOnly.setVertices(g.vertices);
    gridOnly.setTriangles(std::vector<std::uint32_t>(tris.begin(), tris.begin() + kR * kR * 6));
    gridOnly.recalculateNormals();
    for (std::size_t a = 0; a < g.vertices.size(); ++a)
        ASSERT_EQ(mesh->normals()[a], gridOnly.normals()[a]) << a;

    const plat::Vector3 north = glm::normalize(g.vertices[kR] - g.vertices[0]);
    const plat::Vector3 east = glm::normalize(g.vertices[static_cast<std::size_t>(kR * kN)] - g.vertices[0]);
    const plat::Vector3 up = gridOnly.normals()[static_cast<std::size_t>(kR / 2 + kR / 2 * kN)];
    const plat::Vector3 outward[4] = {-north, north, -east, east};
    const char* names[4] = {"south", "north", "west", "east"};
    for (int e = 0; e < 4; ++e)
        for (int k = 0; k < kN; ++k)
            for (std::size_t a : {topOf(e, k), bottomOf(e, k)}) {
                const plat::Vector3 n = mesh->normals()[a];
                EXPECT_GT(glm::dot(n, outward[e]), 0.95f) << names[e] << " wall, vertex " << k;
                EXPECT_LT(std::abs(glm::dot(n, up)), 0.1f) << names[e] << " wall, vertex " << k;
            }
}

TEST(TileSkirt, RefusesListsThatHoldNoGridAndFindsTheGridOfAMesh) {
    const KaltoEllipsoid::Grid g = KaltoEllipsoid::computeEllispoidVertices(GoogleTile(5, 5, 4), kN, 1.f);
    std::vector<plat::Vector3> v = g.vertices;
    std::vector<plat::Vector2> uv = g.uvs;
    EXPECT_FALSE(KaltoTileSkirt::appendOnGlobe(v, uv, kR - 1, g.southWestCorner, 1.0));
    EXPECT_FALSE(KaltoTileSkirt::appendOnGlobe(v, uv, 0, g.southWestCorner, 1.0));
    uv.pop_back();
    EXPECT_FALSE(KaltoTileSkirt::appendOnGlobe(v, uv, kR, g.southWestCorner, 1.0));
    EXPECT_FALSE(KaltoTileSkirt::appendFlat(v, uv, kR, 1.f));
    EXPECT_EQ(v.size(), g.vertices.size()) << "nothing appended";
    EXPECT_EQ(KaltoTileSkirt::vertexCount(0), 0u);

    uv = g.uvs;
    ASSERT_TRUE(KaltoTileSkirt::appendFlat(v, uv, kR, 0.25f));
    EXPECT_EQ(KaltoTileSkirt::grid(v, kR).size(), static_cast<std::size_t>(kN * kN));
    EXPECT_EQ(KaltoTileSkirt::grid(v, kR).data(), v.data());
    EXPECT_EQ(v[bottomOf(3, 2)], v[edgeVertex(3, 2)] - plat::Vector3(0, 0.25f, 0));
    EXPECT_TRUE(KaltoTileSkirt::grid(std::span(v).first(10), kR).empty());
}

} // namespace
