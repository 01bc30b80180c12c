#include "engine/core/KaltoVector3dHelper.h"
#include "engine/geo/KaltoWGS84Ellipsoid.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/tiles/KaltoTerrainRayCast.h"
#include "engine/tiles/KaltoTileList.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/engine/TileFixtures.h"

#include <gtest/gtest.h>

namespace {

using plat::Ray;
using plat::Vector3;
using vtest::engine::addTile;
using vtest::engine::flat;
using vtest::engine::gridMesh;
using RC = KaltoTerrainRayCast;

#define EXPECT_VEC_NEAR(a, b, tol)                                                                           \
    do {                                                                                                     \
        const auto a_ = (a);                                                                                 \
        const auto b_ = (b);                                                                                 \
        EXPECT_NEAR(a_.x, b_.x, tol);                                                                        \
        EXPECT_NEAR(a_.y, b_.y, tol);                                                                        \
        EXPECT_NEAR(a_.z, b_.z, tol);                                                                        \
    } while (0)

TEST(KaltoTerrainRayCast, TriangleTestIsTwoSided) {
    const Vector3 p1(-1, -1, 0), p2(1, -1, 0), p3(0, 1, 0);
    struct Case {
        Ray ray;
        bool reversedWinding;
        bool hit;
        Vector3 at;
    };
    const Case cases[] = {
        {Ray({0, 0, -10}, {0, 0, 1}), false, true, {0, 0, 0}},
        {Ray({0, 0, -10}, {0, 0, 1}), true, true, {0, 0, 0}},    // winding does not matter
        {Ray({0, 0, 10}, {0, 0, -1}), false, true, {0, 0, 0}},   // nor the side
        {Ray({0, 0, -10}, {0, 0, -1}), false, false, {0, 0, 0}}, // behind the origin
        {Ray({0.9f, 0.9f, -10}, {0, 0, 1}), false, false, {}},   // beside the triangle
        {Ray({-5, 0, 0}, {1, 0, 0}), false, false, {}},          // in its plane
        {Ray({0.5f, -0.5f, -1}, {0, 0, 1}), false, true, {0.5f, -0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.ray.origin.x << "," << c.ray.origin.y << " dir z " << c.ray.direction.z);
        Vector3 hit(7.f);
        const bool got =
            c.reversedWinding ? RC::Intersect(p1, p3, p2, c.ray, hit) : RC::Intersect(p1, p2, p3, c.ray, hit);
        EXPECT_EQ(got, c.hit);
        if (c.hit) EXPECT_VEC_NEAR(hit, c.at, 1e-6f);
    }
}

TEST(KaltoTerrainRayCast, SphereTest) {
    const Vector3 c(0, 0, 10);
    struct Case {
        Ray ray;
        float radius;
        bool meets;
    };
    const Case cases[] = {
        {Ray({0, 0, 0}, {0, 0, 1}), 1, true},
        {Ray({0.99f, 0, 0}, {0, 0, 1}), 1, true},
        {Ray({1.01f, 0, 0}, {0, 0, 1}), 1, false}, // grazes past
        {Ray({0, 0, 20}, {0, 0, 1}), 1, false},    // sphere behind the origin
        {Ray({0, 0, 10.5f}, {0, 0, 1}), 1, true},  // origin inside, pointing away
        {Ray({0, 0, 10.5f}, {0, 1, 0}), 1, true},
        {Ray({0, 0, 0}, {0, 0, 0}), 11, true}, // no direction: only whether the origin is inside
        {Ray({0, 0, 0}, {0, 0, 0}), 9, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RC::RaySphere(k.ray, c, k.radius), k.meets) << k.ray.origin.x << " r " << k.radius;
}

// Four flat 1 km tiles at y = 0 around the origin, seen from above.
struct FlatTiles : ::testing::Test {
    vtest::SceneHarness h;
    std::vector<plat::SceneObject*> tiles;
    void SetUp() override {
        for (int k = 0; k < 4; ++k)
            tiles.push_back(addTile("Tile" + std::to_string(k), gridMesh(8, 1000, flat),
                                    Vector3(static_cast<float>(k % 2) * 1000.f - 1000.f, 0,
                                            static_cast<float>(k / 2) * 1000.f - 1000.f)));
    }
};

TEST_F(FlatTiles, StraightDownHitsTheGroundBelow) {
    const Vector3 points[] = {{-500, 0, -500}, {250, 0, -750}, {-10, 0, 900}, {999, 0, 999}};
    for (const Vector3& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.z);
        Vector3 hit;
        ASSERT_TRUE(RC::RayCast(Ray(p + Vector3(0, 300, 0), {0, -1, 0}), 20000, hit));
        EXPECT_VEC_NEAR(hit, p, 1e-3f);
        // The single tile test agrees.
        Vector3 local;
        int hits = 0;
        for (auto* t : tiles)
            hits += RC::rayCastTriangles(t, Ray(p + Vector3(0, 300, 0), {0, -1, 0}), local);
        EXPECT_GE(hits, 1);
    }
    Vector3 untouched(42.f);
    EXPECT_FALSE(RC::RayCast(Ray({5000, 300, 0}, {0, -1, 0}), 20000, untouched)); // beside every tile
    EXPECT_FALSE(RC::RayCast(Ray({0, 300, 0}, {0, 1, 0}), 20000, untouched));     // looking up
    EXPECT_EQ(untouched, Vector3(42.f));
}

TEST_F(FlatTiles, CandidatesAreTheTilesThatTheRayMayMeet) {
    // A ray straight down over the south-west tile meets only that tile's sphere; the distance is
    // the one to the tile object's position (its south-west corner).
    auto hits = RC::RayCastAllTiles(Ray({-900, 10, -900}, {0, -1, 0}), 20000);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].transform(), &tiles[0]->transform());
    EXPECT_NEAR(hits[0].distance(), std::sqrt(100.f * 100 + 10 * 10 + 100 * 100), 1e-3f);
    // A ray along the ground meets all four.
    EXPECT_EQ(RC::RayCastAllTiles(Ray({-2000, 1, 0}, {1, 0, 0}), 20000).size(), 4u);
    // Inactive, destroyed and not listed tiles are no candidates.
    tiles[1]->setActive(false);
    h.world().destroy(tiles[2]);
    h.step();
    KaltoTileList::Instance()->removeTile(tiles[3]);
    EXPECT_TRUE(RC::RayCastAllTiles(Ray({-2000, 1, 0}, {1, 0, 0}), 20000).size() == 1u);
}

TEST_F(FlatTiles, TilesBeyondMaxDistanceAreNeverTested) {
    // Position of the north-east tile: (0, 0, 0); the ray hits it 300 m below at (500, 0, 500).
    const Ray down({500, 300, 500}, {0, -1, 0});
    const float toCorner = std::sqrt(500.f * 500 + 300 * 300 + 500 * 500);
    Vector3 hit;
    EXPECT_FALSE(RC::RayCast(down, toCorner - 1, hit));
    EXPECT_FALSE(RC::RayCast(down, toCorner, hit)); // strictly nearer only
    EXPECT_TRUE(RC::RayCast(down, toCorner + 1, hit));
    EXPECT_VEC_NEAR(hit, Vector3(500, 0, 500), 1e-3f);
}

TEST(KaltoTerrainRayCast, GrazedSphereUnloadedAndUnreadableTilesAreSkipped) {
    vtest::SceneHarness h;
    // A small tile whose bounding sphere the ray cuts, beside the ray; the ground behind it.
    plat::SceneObject* small = addTile("Small", gridMesh(2, 100, flat), {0, 0, 0});
    addTile("Ground", gridMesh(4, 4000, flat), {-2000, -50, -2000});
    // The ray passes 5 m west of the small tile's corner, 10 m above its plane: inside its sphere
    // (radius about 70.7 m around (50, 0, 50)), outside its triangles.
    const Ray ray({-5, 10, 120}, glm::normalize(Vector3(0, -0.05f, -1)));
    ASSERT_EQ(RC::RayCastAllTiles(ray, 1e6f).size(), 2u);
    Vector3 collision(1.f);
    EXPECT_FALSE(RC::rayCastTriangles(small, ray, collision));
    EXPECT_EQ(collision, Vector3(0.f));
    Vector3 hit;
    ASSERT_TRUE(RC::RayCast(ray, 1e6f, hit));
    EXPECT_NEAR(hit.y, -50.f, 1e-3f); // on the ground, 1,200 m on
    EXPECT_NEAR(hit.z, 120.f - 1200.f, 0.1f);

    // A tile in front whose elevation is not loaded is skipped, however near.
    plat::SceneObject* wall =
        addTile("Unloaded", gridMesh(2, 400, flat), {-200, 200, 60}, /*elevationLoaded=*/false);
    wall->transform().setRotation(plat::angleAxis(90, {1, 0, 0})); // standing across the ray, z = 60
    Vector3 again;
    ASSERT_TRUE(RC::RayCast(ray, 1e6f, again));
    EXPECT_VEC_NEAR(again, hit, 1e-3f);
    // Once loaded, the standing tile is the nearest surface.
    wall->getComponent<KaltoElevationDisplay>()->elevationLoaded = true;
    ASSERT_TRUE(RC::RayCast(ray, 1e6f, again));
    EXPECT_VEC_NEAR(again, Vector3(-5, 7, 60), 1e-3f);
    // A mesh that can no longer be read is skipped like an unloaded one.
    wall->getComponent<plat::MeshRenderer>()->mesh()->uploadMeshData(true);
    auto* backend = wall->getComponent<plat::MeshRenderer>()->mesh().get();
    backend->uploaded();
    ASSERT_FALSE(backend->isReadable());
    ASSERT_TRUE(RC::RayCast(ray, 1e6f, again));
    EXPECT_VEC_NEAR(again, hit, 1e-3f);
    EXPECT_FALSE(RC::rayCastTriangles(wall, ray, collision));
}

// A ridge running east-west across a tile: 0 m at its south and north edges, 600 m at its crest.
float ridge(float, float z) {
    return 600.f - std::abs(z - 500.f) * 1.2f;
}

TEST(KaltoTerrainRayCast, ObliqueRayPicksTheSlopeInFrontNotTheOneBehind) {
    // Low over the southern valley, looking north and a little down: the ray enters the southern
    // slope, runs inside the ridge and leaves through the northern slope. The visible point is on
    // the southern slope, whichever slope's triangles come first in the mesh.
    const Ray ray({500, 200, -200}, glm::normalize(Vector3(0, 0.2f, 1)));
    for (bool northFirst : {false, true}) {
        SCOPED_TRACE(northFirst ? "northern triangles first" : "southern triangles first");
        vtest::SceneHarness h;
        plat::SceneObject* tile = addTile("Ridge", gridMesh(20, 1000, ridge, northFirst), {0, 0, 0});
        // The ray y = 200 + 0.2 (z + 200) meets the southern slope y = 1.2 z at z = 240 and the
        // northern one at z = 960 / 1.4.
        const float z = 240.f;
        const Vector3 front(500, 1.2f * z, z);
        Vector3 hit;
        ASSERT_TRUE(RC::rayCastTriangles(tile, ray, hit));
        EXPECT_VEC_NEAR(hit, front, 0.01f);
        ASSERT_TRUE(RC::RayCast(ray, 1e6f, hit));
        EXPECT_VEC_NEAR(hit, front, 0.01f);
    }
}

TEST(KaltoTerrainRayCast, ObliqueRayPicksTheNearestTileNotTheNearestCorner) {
    vtest::SceneHarness h;
    // Tile B: south of z = 1000, a slope up to a 300 m bench along its northern edge. Tile A: flat
    // ground north of it. The camera over B looks north and down; A's corner is nearer to it.
    auto bench = [](float, float z) { return z >= 900.f ? 300.f : (z <= 800.f ? 0.f : (z - 800.f) * 3.f); };
    plat::SceneObject* b = addTile("B", gridMesh(10, 1000, bench), {0, 0, 0});
    plat::SceneObject* a = addTile("A", gridMesh(10, 1000, flat), {0, 0, 1000});
    const Ray ray({500, 400, 600}, glm::normalize(Vector3(0, -0.4f, 1)));
    auto candidates = RC::RayCastAllTiles(ray, 1e6f);
    ASSERT_EQ(candidates.size(), 2u);
    const float toA = glm::length(ray.origin - a->transform().position());
    const float toB = glm::length(ray.origin - b->transform().position());
    ASSERT_LT(toA, toB);
    // The slope y = 3 (z - 800) meets the ray y = 400 - 0.4 (z - 600) at z = 3040 / 3.4.
    const float z = 3040.f / 3.4f;
    Vector3 hit;
    ASSERT_TRUE(RC::RayCast(ray, 1e6f, hit));
    EXPECT_VEC_NEAR(hit, Vector3(500, 3.f * (z - 800.f), z), 0.01f);
    // Without the bench the ray reaches A's ground at z = 1600.
    Vector3 onA;
    ASSERT_TRUE(RC::rayCastTriangles(a, ray, onA));
    EXPECT_VEC_NEAR(onA, Vector3(500, 0, 1600), 0.01f);
}

TEST(KaltoTerrainRayCast, EllipsoidIntersection) {
    const double a = KaltoWGS84Ellipsoid::kEquatorialRadius, c = KaltoWGS84Ellipsoid::kPolarRadius;
    struct Case {
        Vector3d position;
        Vector3 direction;
        double offset;
        bool hit;
        double distance; // from the ray origin to the hit
    };
    const Case cases[] = {
        // 10,000 km from the centre in the equatorial plane, straight at the centre.
        {{1e7, 0, 0}, {-1, 0, 0}, 0, true, 1e7 - a},
        {{0, 1e7, 0}, {0, -1, 0}, 0, true, 1e7 - a},
        {{1e7, 0, 0}, {-1, 0, 0}, 1000, true, 1e7 - a - 1000},
        // Over the pole the polar radius counts (engine z is north).
        {{0, 0, 1e7}, {0, 0, -1}, 0, true, 1e7 - c},
        {{1e7, 0, 0}, {1, 0, 0}, 0, false, 0},       // pointing away
        {{1e7, 0, 0}, {0, 1, 0}, 0, false, 0},       // across, missing
        {{1e7, a, 0}, {-1, 0, 0}, 0, true, 1e7},     // tangent at (0, a, 0)
        {{1e7, a + 1, 0}, {-1, 0, 0}, 0, false, 0},  // just beside
        {{a - 10, 0, 0}, {1, 0, 0}, 0, true, 0},     // inside: the origin itself
        {{a + 500, 0, 0}, {0, 1, 0}, 1000, true, 0}, // inside the raised ellipsoid
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.position.x << "," << k.position.y << "," << k.position.z << " offset " << k.offset);
        Vector3d hit(5.0);
        EXPECT_EQ(RC::RayEllispoid(k.position, k.direction, hit, k.offset), k.hit);
        EXPECT_NEAR(glm::length(hit), k.distance, 1e-6 * (1 + k.distance));
        if (k.hit && k.distance > 0) {
            EXPECT_NEAR(glm::dot(glm::normalize(hit), Vector3d(k.direction)), 1.0, 1e-9);
        }
    }
}

// The finger-based casts: a camera 1,000 m above the ellipsoid at latitude 0, longitude 0, looking
// straight down.
struct PickFromScreen : ::testing::Test {
    vtest::SceneHarness h;
    plat::Camera* camera = nullptr;
    const Vector3d globe{0, -KaltoWGS84Ellipsoid::kEquatorialRadius - 1000, 0};

    void SetUp() override {
        h.world().screen().width = 800;
        h.world().screen().height = 600;
        plat::SceneObject* o = plat::SceneObject::create("Main Camera");
        o->setTag("MainCamera");
        o->transform().setRotation(plat::lookRotation({0, -1, 0}, {0, 0, 1}));
        camera = o->addComponent<plat::Camera>();
    }
    void fingerAt(plat::Vector2 p) {
        h.world().input().setFingers({{0, p}});
        h.step();
    }
};

TEST_F(PickFromScreen, EllipsoidUnderTheFingerOrTheBottomLeftCorner) {
    fingerAt({400, 300});
    Vector3d hit;
    ASSERT_TRUE(RC::RayCastEllipsoidFromMousePos(0, hit, camera, globe, 0));
    EXPECT_NEAR(hit.x, 0, 1e-3);
    EXPECT_NEAR(hit.y, -1000, 1e-3);
    EXPECT_NEAR(hit.z, 0, 1e-3);
    ASSERT_TRUE(RC::RayCastEllipsoidFromMousePos(0, hit, camera, globe, 200));
    EXPECT_NEAR(hit.y, -800, 1e-3);

    // No finger: the ray through the bottom-left corner, still on the ellipsoid. (A lifted finger
    // is still listed in the frame it ends.)
    h.world().input().setFingers({});
    h.step(2);
    ASSERT_TRUE(RC::RayCastEllipsoidFromMousePos(0, hit, camera, globe, 0));
    const plat::Ray corner = camera->screenPointToRay(plat::Vector2(0, 0));
    EXPECT_NEAR(glm::dot(glm::normalize(hit), Vector3d(corner.direction)), 1.0, 1e-6);
    const Vector3d scaled = (hit - globe) / KaltoWGS84Ellipsoid::radii;
    EXPECT_NEAR(glm::length(scaled), 1.0, 1e-9);
    EXPECT_LT(hit.x, 0);
    EXPECT_LT(hit.z, 0);
}

TEST_F(PickFromScreen, TerrainFirstEllipsoidAsTheFallBack) {
    fingerAt({400, 300});
    Vector3d hit(9.0);
    // No tiles: every terrain variant misses with a zero point; the ellipsoid still answers.
    EXPECT_FALSE(RC::RayCastTerrainEllipsoidFromMousePos(1e7f, hit, camera, globe));
    EXPECT_EQ(hit, Vector3d(0.0));
    EXPECT_FALSE(RC::RayCastTerrainEllipsoidFromScreenCenter(1e7f, hit, camera, globe));
    EXPECT_FALSE(RC::RayCastTerrainFromViewportPoint(1e7f, {0.2f, 0.7f}, hit, camera, globe));
    EXPECT_TRUE(RC::RayCastEllipsoidFromMousePos(1e7f, hit, camera, globe, 0));

    // A tile 400 m below the camera: the terrain answers first, in every variant.
    addTile("Ground", gridMesh(4, 4000, flat), {-2000, -400, -2000});
    ASSERT_TRUE(RC::RayCastTerrainEllipsoidFromMousePos(1e7f, hit, camera, globe));
    EXPECT_NEAR(hit.y, -400, 1e-3);
    ASSERT_TRUE(RC::RayCastTerrainEllipsoidFromScreenCenter(1e7f, hit, camera, globe));
    EXPECT_NEAR(hit.x, 0, 1e-3);
    EXPECT_NEAR(hit.y, -400, 1e-3);
    ASSERT_TRUE(RC::RayCastTerrainFromViewportPoint(1e7f, {1, 1}, hit, camera, globe));
    const plat::Ray corner = camera->viewportPointToRay({1, 1});
    EXPECT_NEAR(hit.x, corner.origin.x + corner.direction.x * (-400 - corner.origin.y) / corner.direction.y,
                1e-2);
    EXPECT_NEAR(hit.y, -400, 1e-3);
    EXPECT_FALSE(RC::RayCastTerrainFromViewportPoint(1e7f, {1, 1}, hit, nullptr, globe));
}

} // namespace
