// The terrain collider builder: chunk layout, per-frame budget, job order, jobs whose tile went
// away, and ray casts against the built chunks.
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/terrain/KaltoEllipsoid.h"
#include "engine/terrain/KaltoTerrainColliderProcessor.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoFastPools.h"
#include "engine/tiles/KaltoTileFactory.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/engine/GlobeScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kW = 65; // 8 cells x 8 chunks + 1
constexpr float kTileWidth = 640.f;
const plat::Vector3 kTilePos{100.f, 50.f, -30.f};

// An uneven ground, so that a chunk reading the wrong vertices is caught.
float ground(float x, float z) {
    return 30.f * std::sin(3.f * x) + 70.f * z * z + 12.f * x * z;
}

std::vector<plat::Vector3> tileGrid() {
    std::vector<plat::Vector3> v(kW * kW);
    for (int j = 0; j < kW; ++j)
        for (int i = 0; i < kW; ++i) {
            const float x = static_cast<float>(j) / 64.f - 0.5f, z = static_cast<float>(i) / 64.f - 0.5f;
            v[static_cast<std::size_t>(i + j * kW)] = plat::Vector3(x, ground(x, z), z);
        }
    return v;
}

struct Tile {
    plat::SceneObject* obj = nullptr;
    KaltoTileInfo* info = nullptr;
};

struct ColliderScene {
    vtest::SceneHarness h;
    KaltoGeneralConfiguration* config = nullptr;
    KaltoTerrainColliderProcessor* processor = nullptr;

    explicit ColliderScene(bool flat = true) {
        // The configuration is only read here; parked inactive, it grows no globe.
        plat::SceneObject* c = plat::SceneObject::create("Config");
        c->setActive(false);
        config = c->addComponent<KaltoGeneralConfiguration>();
        config->terrainMode = flat;
        processor = plat::SceneObject::create("Colliders")->addComponent<KaltoTerrainColliderProcessor>();
        h.step();
    }

    Tile tile(const char* name, plat::Vector3 pos = kTilePos) {
        Tile t;
        t.obj = plat::SceneObject::create(name);
        t.obj->transform().setPosition(pos);
        t.obj->transform().setLocalScale(plat::Vector3(kTileWidth, 1.f, kTileWidth));
        t.info = t.obj->addComponent<KaltoTileInfo>();
        t.info->tileCoord = std::make_shared<GoogleTile>(1, 2, 15);
        return t;
    }
    bool add(const Tile& t, std::vector<plat::Vector3> vertices = tileGrid()) {
        return processor->addColliderJob(
            KaltoColliderJob{t.obj, t.info, std::move(vertices), t.info->tileCoord});
    }
};

int chunksOn(const plat::SceneObject* tile) {
    int n = 0;
    for (std::size_t i = 0; i < tile->childCount(); ++i)
        if (tile->child(i)->getComponent<KaltoColliderChunk>() && !tile->child(i)->destroyPending()) ++n;
    return n;
}

std::optional<float> groundHitY(float x, float z) {
    auto hit = plat::Physics::raycast(plat::Ray(plat::Vector3(x, 5000.f, z), plat::Vector3(0, -1, 0)));
    if (!hit) return std::nullopt;
    return hit->point.y;
}

TEST(TerrainColliders, ChunkNineLiesInRowOneColumnOneWithThatBlockOfHeights) {
    ColliderScene s;
    Tile t = s.tile("Tile");
    ASSERT_TRUE(s.add(t));
    s.h.step(3); // taken, then two frames of 8 chunks
    plat::SceneObject* chunk = t.obj->find("ColliderChunk 9");
    ASSERT_NE(chunk, nullptr);
    const float a = kTileWidth / 8.f;
    // Row 1 from the north, column 1 from the west.
    const plat::Vector3 want(kTilePos.x + a * (1 - 4) + a / 2, kTilePos.y, kTilePos.z - a * (1 - 4) - a / 2);
    EXPECT_NEAR(glm::distance(chunk->transform().position(), want), 0.f, 1e-3f);
    EXPECT_NEAR(chunk->transform().lossyScale().x, a, 1e-4f);
    EXPECT_NEAR(chunk->transform().lossyScale().y, 1.f, 1e-6f);
    // Its south-west corner is tile row 48 (from the south), column 8; its north-east row 56, column 16.
    const auto* collider = chunk->getComponent<plat::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    const std::vector<plat::Vector3> grid = tileGrid();
    EXPECT_FLOAT_EQ(collider->vertices()[0].y, grid[48 + 8 * kW].y);
    EXPECT_FLOAT_EQ(collider->vertices()[80].y, grid[56 + 16 * kW].y);
}

TEST(TerrainColliders, EightChunksAFrameSixtyFourPerTile) {
    ColliderScene s;
    Tile t = s.tile("Tile");
    ASSERT_TRUE(s.add(t));
    s.h.step();
    EXPECT_EQ(chunksOn(t.obj), 0) << "the job is taken in the frame after it came";
    for (int frame = 1; frame <= 8; ++frame) {
        s.h.step();
        EXPECT_EQ(chunksOn(t.obj), 8 * frame);
    }
    s.h.step(3);
    EXPECT_EQ(chunksOn(t.obj), 64);
    EXPECT_FALSE(s.processor->currentProcessingJob.has_value());
}

TEST(TerrainColliders, TheNewestJobIsBuiltFirst) {
    ColliderScene s;
    Tile first = s.tile("First"), second = s.tile("Second", {1000, 0, 0});
    ASSERT_TRUE(s.add(first));
    ASSERT_TRUE(s.add(second));
    s.h.step(2);
    EXPECT_EQ(chunksOn(second.obj), 8);
    EXPECT_EQ(chunksOn(first.obj), 0);
    s.h.step(7); // the second finishes, the first is taken in the same frame
    EXPECT_EQ(chunksOn(second.obj), 64);
    EXPECT_EQ(chunksOn(first.obj), 0);
    s.h.step();
    EXPECT_EQ(chunksOn(first.obj), 8);
}

// A job whose tile is destroyed, or whose pooled object now serves another tile, ends; the next
// job is taken in the same frame and builds in the frame after.
TEST(TerrainColliders, AJobWhoseTileWentAwayEndsAndTheNextStartsAFrameLater) {
    for (const bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "recycled");
        ColliderScene s;
        Tile next = s.tile("Next", {1000, 0, 0}), gone = s.tile("Gone");
        ASSERT_TRUE(s.add(next));
        ASSERT_TRUE(s.add(gone)); // the newest: taken first
        s.h.step();
        if (destroyed)
            plat::destroy(gone.obj);
        else
            gone.info->tileCoord = std::make_shared<GoogleTile>(3, 3, 15);
        s.h.step();
        EXPECT_EQ(chunksOn(next.obj), 0);
        if (!destroyed) {
            EXPECT_EQ(chunksOn(gone.obj), 0);
        }
        s.h.step();
        EXPECT_EQ(chunksOn(next.obj), 8);
    }
}

TEST(TerrainColliders, ARayCastHitsTheChunksAtTheMeshHeight) {
    ColliderScene s;
    // The tile's own mesh as a collider gives the reference heights.
    Tile t = s.tile("Tile");
    plat::SceneObject* ref = plat::SceneObject::create("Reference");
    ref->transform().setPosition(kTilePos);
    ref->transform().setLocalScale(plat::Vector3(kTileWidth, 1.f, kTileWidth));
    ASSERT_TRUE(ref->addComponent<plat::MeshCollider>()->setMesh(
        tileGrid(), KaltoTerrainColliderProcessor::gridTriangles(64)));
    struct Probe {
        float x, z;
    };
    const Probe probes[] = {{100.f, -30.f},  {-215.f, 285.f}, {412.f, -345.f},
                            {-100.f, 170.f}, {333.3f, 12.7f}, {-219.9f, -349.9f}};
    std::vector<float> want;
    for (const Probe& p : probes) {
        auto y = groundHitY(p.x, p.z);
        ASSERT_TRUE(y) << p.x << " " << p.z;
        want.push_back(*y);
    }
    ref->setActive(false);
    EXPECT_FALSE(groundHitY(100.f, -30.f)) << "no chunk yet";
    ASSERT_TRUE(s.add(t));
    s.h.step(10);
    ASSERT_EQ(chunksOn(t.obj), 64);
    for (std::size_t i = 0; i < std::size(probes); ++i) {
        auto y = groundHitY(probes[i].x, probes[i].z);
        ASSERT_TRUE(y) << probes[i].x << " " << probes[i].z;
        EXPECT_NEAR(*y, want[i], 1e-2f) << probes[i].x << " " << probes[i].z;
    }
    EXPECT_FALSE(groundHitY(kTilePos.x + 330.f, kTilePos.z)) << "nothing beyond the tile";
}

TEST(TerrainColliders, JobsOutsideTheFlatModeOrOfAnotherGridAreRefused) {
    {
        ColliderScene s(false);
        Tile t = s.tile("Tile");
        EXPECT_FALSE(s.add(t));
    }
    ColliderScene s;
    Tile t = s.tile("Tile");
    EXPECT_FALSE(s.add(t, std::vector<plat::Vector3>(17 * 17)));
    EXPECT_FALSE(s.add(t, std::vector<plat::Vector3>(kW * kW - 1)));
    EXPECT_TRUE(s.processor->colliderStack.empty());
}

// The real tile flow: a flat-mode tile of zoom 15 hands its mesh over when it is applied; going back
// to its pool removes its chunks.
TEST(TerrainColliders, TilesOfTheFactoryGetChunksAndLoseThemInThePool) {
    vtest::SceneHarness h;
    vtest::GlobeScene g(h, {.maxTerrainZoom = 16, .maxImageZoom = 16, .terrainRes = 64, .withCamera = false});
    g.config->terrainMode = true;
    // The grid is applied by hand below: no elevation request of its own.
    KaltoElevationDisplay::setElevationSource([](KaltoElevationDisplay&) {});
    auto* processor = plat::SceneObject::create("Colliders")->addComponent<KaltoTerrainColliderProcessor>();
    h.step(3);
    KaltoFastPools::initTilePools();
    KaltoTileFactory::TileArgs a;
    a.tile = std::make_shared<GoogleTile>(100, 100, 15);
    a.tileProvider = g.provider;
    a.addMeshCollider = true;
    a.sceneParent = g.root;
    a.maxAllowedZoom = 16;
    a.maxImageZoom = 16;
    KaltoTileInfo* t = KaltoTileFactory::instantiateTile(a);
    ASSERT_NE(t, nullptr);
    KaltoEllipsoid::Grid grid = KaltoEllipsoid::computeEllispoidVertices(*a.tile, kW, 1.f);
    t->kaltoElevationDisplay->displayElevation(grid.vertices, grid.uvs, grid.southWestCorner, true);
    EXPECT_EQ(processor->colliderStack.size(), 1u);
    h.step(10);
    EXPECT_EQ(chunksOn(&t->sceneObject()), 64);
    KaltoFastPools::getTilePool(15, false)->release(&t->sceneObject());
    h.step();
    EXPECT_EQ(chunksOn(&t->sceneObject()), 0);
    KaltoElevationDisplay::setElevationSource({});
}

} // namespace

namespace {

// A chunk template whose grid is not the processor's resolution: jobs end without a chunk (filling
// such a grid would write past its end).
TEST(TerrainColliders, AChunkTemplateOfAnotherGridBuildsNothing) {
    plat::registerTemplate("WrongChunk", [](plat::SceneObject& root) {
        root.addComponent<KaltoColliderChunk>();
        (void)root.addComponent<plat::MeshCollider>()->setMesh(
            KaltoTerrainColliderProcessor::chunkGrid(4), KaltoTerrainColliderProcessor::gridTriangles(4));
    });
    vtest::SceneHarness h;
    plat::SceneObject* c = plat::SceneObject::create("Config");
    c->setActive(false);
    c->addComponent<KaltoGeneralConfiguration>()->terrainMode = true;
    plat::SceneObject* holder = plat::SceneObject::create("Colliders");
    KaltoTerrainColliderProcessor* p = nullptr;
    {
        plat::World::AwakeBatch batch(h.world());
        p = holder->addComponent<KaltoTerrainColliderProcessor>();
        p->chunkTemplate = "WrongChunk";
    }
    plat::SceneObject* tile = plat::SceneObject::create("Tile");
    tile->transform().setLocalScale(plat::Vector3(kTileWidth, 1.f, kTileWidth));
    auto* info = tile->addComponent<KaltoTileInfo>();
    info->tileCoord = std::make_shared<GoogleTile>(1, 2, 15);
    ASSERT_TRUE(p->addColliderJob(KaltoColliderJob{tile, info, tileGrid(), info->tileCoord}));
    h.step(3);
    EXPECT_EQ(chunksOn(tile), 0);
    EXPECT_FALSE(p->currentProcessingJob.has_value());
    EXPECT_TRUE(p->colliderStack.empty());
}

} // namespace
