// Applying meshes to tile objects: the quarter cut from the parent, what a pooled tile ignores,
// trigger colliders, collider jobs, re-placement, and the request's life with the tile.
#include "app/scenes/TileTemplates.h"
#include "engine/terrain/KaltoTileSkirt.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "tests/engine/terrain/TerrainFixture.h"

namespace {

using vtest::TerrainFixture;

// A parent grid of 65 x 65 whose vertex a is (a, 0, 0), so a copied vertex names its source.
std::vector<plat::Vector3> numberedGrid(int w) {
    std::vector<plat::Vector3> v(static_cast<std::size_t>(w * w));
    for (std::size_t a = 0; a < v.size(); ++a)
        v[a] = plat::Vector3(static_cast<float>(a), 0, 0);
    return v;
}

TEST(ParentCut, EachQuarterTakesItsRowsAndColumnsOfTheParent) {
    const std::vector<plat::Vector3> parent = numberedGrid(65);
    const struct {
        const char* quarter;
        int relX, relY;
        int firstRow, firstColumn; // in the parent grid
    } cases[] = {
        {"north-west", 0, 0, 32, 0},
        {"south-west", 1, 0, 0, 0},
        {"north-east", 0, 1, 32, 32},
        {"south-east", 1, 1, 0, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quarter);
        std::vector<plat::Vector3> v;
        std::vector<plat::Vector2> uv;
        ASSERT_TRUE(KaltoElevationDisplay::cutFromParent(parent, 32, c.relX, c.relY, v, uv));
        ASSERT_EQ(v.size(), 33u * 33u);
        for (int j = 0; j <= 32; ++j)
            for (int i = 0; i <= 32; ++i) {
                const std::size_t a = static_cast<std::size_t>(i + j * 33);
                EXPECT_EQ(v[a].x, static_cast<float>((c.firstRow + i) + 65 * (c.firstColumn + j)));
                EXPECT_EQ(uv[a], plat::Vector2(static_cast<float>(j) / 32.f, static_cast<float>(i) / 32.f));
            }
    }
    std::vector<plat::Vector3> v;
    std::vector<plat::Vector2> uv;
    ASSERT_TRUE(KaltoElevationDisplay::cutFromParent(parent, 32, 1, 1, v, uv));
    EXPECT_EQ(v[0].x, 32.f * 65.f); // south-east: the parent's vertex 32 * 65
    ASSERT_TRUE(KaltoElevationDisplay::cutFromParent(parent, 32, 0, 0, v, uv));
    EXPECT_EQ(v[0].x, 32.f); // north-west: the parent's vertex 32
    // A parent of another size is not cut.
    EXPECT_FALSE(KaltoElevationDisplay::cutFromParent(numberedGrid(64), 32, 0, 0, v, uv));
    EXPECT_FALSE(KaltoElevationDisplay::cutFromParent(parent, 16, 0, 0, v, uv));
}

using ElevationDisplay = TerrainFixture;

// Beyond the last terrain zoom the four children take their meshes from the parent in the frame of
// the split: the same vertices, the parent's reference point, so they agree with the parent and with
// each other exactly; their children do the same one band further.
TEST_F(ElevationDisplay, DeeperTilesAreCutFromTheirParentAndAgreeWithIt) {
    KaltoTileInfo* parent = makeTile(2130, 1460, kZ0);
    startDownloads();
    answer(*parent->tileCoord, vtest::encodeTerrainTiff(*parent->tileCoord));
    h.step(2);
    ASSERT_TRUE(parent->kaltoElevationDisplay->isElevationLoaded());
    const std::size_t sentBefore = transport->sent.size();

    std::array<KaltoTileInfo*, 4> kids{};
    const int dx[4] = {0, 0, 1, 1}, dy[4] = {0, 1, 0, 1};
    for (std::size_t k = 0; k < 4; ++k) {
        kids[k] = makeTile(2 * 2130 + dx[k], 2 * 1460 + dy[k], kZ0 + 1, &parent->sceneObject());
        ASSERT_TRUE(kids[k]->kaltoElevationDisplay->isElevationLoaded()) << "loaded with its creation";
    }
    const auto w = static_cast<std::size_t>(kN), n = static_cast<std::size_t>(kRes / 2 + 1);
    const std::vector<plat::Vector3>& pv = vertices(parent);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(corner(kids[k]), corner(parent));
        const std::size_t row0 = dy[k] ? 0 : 32, col0 = dx[k] ? 32 : 0;
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(vertices(kids[k])[i + j * n], pv[(row0 + i) + w * (col0 + j)])
                    << k << ": " << i << "," << j;
    }
    // Siblings share their common edges vertex for vertex: north-west's east edge is north-east's west.
    for (std::size_t k = 0; k < n; ++k) {
        EXPECT_EQ(vertices(kids[0])[k + (n - 1) * n], vertices(kids[2])[k]);
        EXPECT_EQ(vertices(kids[1])[(n - 1) + k * n], vertices(kids[0])[k * n]); // south-west's north edge
    }
    // One band further, from a cut tile.
    KaltoTileInfo* grandchild =
        makeTile(2 * kids[3]->tileCoord->x + 1, 2 * kids[3]->tileCoord->y, kZ0 + 2, &kids[3]->sceneObject());
    ASSERT_TRUE(grandchild->kaltoElevationDisplay->isElevationLoaded());
    EXPECT_EQ(corner(grandchild), corner(parent));
    // The north-east quarter of the south-east child: its row 16, column 16.
    EXPECT_EQ(vertices(grandchild)[0], vertices(kids[3])[16 + 33 * 16]);
    EXPECT_EQ(transport->sent.size(), sentBefore) << "deep tiles download nothing";
    h.step(2);
    EXPECT_EQ(transport->sent.size(), sentBefore);
}

TEST_F(ElevationDisplay, APooledTileIgnoresAResultUnlessForced) {
    KaltoTileInfo* t = makeTile(2130, 1460, kZ0);
    KaltoTileInfo* u = makeTile(2131, 1460, kZ0);
    KaltoElevationDisplay* d = t->kaltoElevationDisplay;
    const std::vector<plat::Vector3> templateGrid = vertices(t);
    release(t);
    KaltoEllipsoid::Grid grid = KaltoEllipsoid::computeEllispoidVertices(*t->tileCoord, kN, 1.f);
    d->displayElevation(grid.vertices, grid.uvs, grid.southWestCorner, false);
    EXPECT_FALSE(d->isElevationLoaded());
    EXPECT_EQ(vertices(t), templateGrid);
    d->displayElevation(grid.vertices, grid.uvs, grid.southWestCorner, true);
    EXPECT_TRUE(d->isElevationLoaded());
    EXPECT_EQ(vertices(t), grid.vertices);

    // A grid of another size would index past the template's triangles: refused.
    vtest::LogCapture log;
    KaltoEllipsoid::Grid small = KaltoEllipsoid::computeEllispoidVertices(*u->tileCoord, 33, 1.f);
    u->kaltoElevationDisplay->displayElevation(small.vertices, small.uvs, small.southWestCorner, true);
    EXPECT_FALSE(u->kaltoElevationDisplay->isElevationLoaded());
    EXPECT_TRUE(log.contains("does not fit"));
}

// The mesh applied to a tile is the grid, then its skirt; the mesh's bounds, which the quadtree and
// the trigger colliders measure, are the grid's alone.
TEST_F(ElevationDisplay, AnAppliedMeshIsTheGridThenItsSkirt) {
    KaltoTileInfo* t = makeTile(2130, 1460, kZ0);
    std::vector<float> heights(static_cast<std::size_t>(kN * kN));
    for (std::size_t a = 0; a < heights.size(); ++a)
        heights[a] = 1200.f + static_cast<float>(a % 97) * 10.f;
    KaltoEllipsoid::Grid grid =
        KaltoEllipsoid::computeEllispoidAndHeightVertices(*t->tileCoord, heights, kN, 1.f);
    t->kaltoElevationDisplay->displayElevation(grid.vertices, grid.uvs, grid.southWestCorner, true);
    const plat::Mesh& mesh = *t->kaltoElevationDisplay->tileMesh;
    EXPECT_EQ(mesh.vertexCount(), static_cast<std::size_t>(kN * kN) + KaltoTileSkirt::vertexCount(kRes));
    EXPECT_EQ(vertices(t), grid.vertices);
    EXPECT_TRUE(mesh.validate().empty()) << mesh.validate();
    plat::Bounds want(grid.vertices.front(), plat::Vector3(0.f));
    for (const plat::Vector3& v : grid.vertices)
        want.encapsulate(v);
    EXPECT_EQ(mesh.bounds(), want);
}

// A tile going back to its pool cancels its download: still waiting, it leaves the queue; sent, it
// is aborted and its result can no longer apply.
TEST_F(ElevationDisplay, ReturningATileCancelsItsRequest) {
    KaltoTileInfo* waiting = makeTile(2130, 1460, kZ0);
    std::shared_ptr<KaltoTerrainElevationRequest> r1 = waiting->kaltoElevationDisplay->elevRequest;
    ASSERT_TRUE(r1);
    EXPECT_EQ(RequestStack::getStackedTerrainRequestNb(), 1u);
    release(waiting);
    EXPECT_EQ(RequestStack::getStackedTerrainRequestNb(), 0u);
    EXPECT_FALSE(waiting->kaltoElevationDisplay->elevRequest);

    KaltoTileInfo* sent = makeTile(2131, 1460, kZ0);
    std::shared_ptr<KaltoTerrainElevationRequest> r2 = sent->kaltoElevationDisplay->elevRequest;
    startDownloads();
    ASSERT_TRUE(sentFor(*sent->tileCoord));
    release(sent);
    EXPECT_TRUE(r2->isDisposed);
    h.step(); // the transport ends it as aborted
    EXPECT_EQ(sentFor(*r2->TileCoord)->releases, 1);
    h.step(2);
    EXPECT_FALSE(sent->kaltoElevationDisplay->isElevationLoaded());
}

// Applying a mesh places the tile at its reference point and places every positioned object again
// from its own offset (here after the globe moved without telling anyone).
TEST_F(ElevationDisplay, AnAppliedMeshPlacesTheTileAndEveryPositionedObject) {
    plat::SceneObject* marker = plat::SceneObject::create("Marker");
    auto* markerPos = marker->addComponent<KaltoTilePosition>();
    markerPos->setPosition(10, 6378137 + 100, 20);
    KaltoTileInfo* t = makeTile(2130, 1460, kZ0);
    g.config->globePosition += Vector3d(300, -50, 7);
    KaltoEllipsoid::Grid grid = KaltoEllipsoid::computeEllispoidVertices(*t->tileCoord, kN, 1.f);
    t->kaltoElevationDisplay->displayElevation(grid.vertices, grid.uvs, grid.southWestCorner, false);
    const Vector3d markerWant = g.config->globePosition + Vector3d(10, 6378137 + 100, 20);
    EXPECT_NEAR(glm::distance(Vector3d(marker->transform().position()), markerWant), 0, 1.0);
    const Vector3d tileWant = g.config->globePosition + grid.southWestCorner;
    EXPECT_NEAR(glm::distance(Vector3d(t->transform().position()), tileWant), 0, 1.0);
    // The node's centre follows the new mesh.
    const plat::Bounds world = t->tileSubDiv->tileRenderer->bounds();
    EXPECT_EQ(t->tileSubDiv->Tilecenter, world.center);
}

// Tiles of zoom 15 and more hand their vertices to the collider builder when asked to; trigger
// colliders fit the mesh bounds.
TEST(ElevationDisplayColliders, JobsFromZoom15AndTriggersFittedToTheMesh) {
    vtest::SceneHarness h;
    vtest::GlobeScene g(h, {.maxTerrainZoom = 16, .maxImageZoom = 16, .terrainRes = 8, .withCamera = false});
    h.step(3);
    std::vector<KaltoColliderJob> jobs;
    KaltoElevationDisplay::setColliderJobSink([&](KaltoColliderJob j) { jobs.push_back(std::move(j)); });
    auto apply = [&](int z, bool meshCollider) {
        KaltoTileFactory::TileArgs a;
        a.tile = std::make_shared<GoogleTile>(100, 100, z);
        a.tileProvider = g.provider;
        a.addMeshCollider = meshCollider;
        a.addBoxCollider = true;
        a.sceneParent = g.root;
        KaltoTileInfo* t = KaltoTileFactory::instantiateTile(a);
        KaltoEllipsoid::Grid grid = KaltoEllipsoid::computeEllispoidVertices(*a.tile, 9, 1.f);
        t->kaltoElevationDisplay->displayElevation(grid.vertices, grid.uvs, grid.southWestCorner, true);
        return t;
    };
    apply(14, true);
    EXPECT_TRUE(jobs.empty());
    apply(15, false);
    EXPECT_TRUE(jobs.empty());
    KaltoTileInfo* t = apply(15, true);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].TileReference.get(), &t->sceneObject());
    EXPECT_EQ(jobs[0].TileInfo.get(), t);
    // The grid alone: the skirt after it is no ground to collide with.
    EXPECT_EQ(jobs[0].TileVertices, TerrainFixture::vertices(t));
    KaltoElevationDisplay::setColliderJobSink({});

    const plat::Bounds& b = t->kaltoElevationDisplay->tileMesh->bounds();
    ASSERT_NE(t->kaltoElevationDisplay->boxCollider, nullptr);
    EXPECT_EQ(t->kaltoElevationDisplay->boxCollider->center(), b.center);
    EXPECT_EQ(t->kaltoElevationDisplay->boxCollider->size(), b.size());
    EXPECT_EQ(t->kaltoElevationDisplay->sphereCollider, nullptr); // not asked for by the template

    // A template asking for a sphere gets one, added once per object: radius the half width along x.
    plat::registerTemplate("SphereTile8x8", [](plat::SceneObject& root) {
        root.addComponent<plat::MeshRenderer>(vallora::tileGridMesh(8), nullptr);
        auto* info = root.addComponent<KaltoTileInfo>();
        root.addComponent<KaltoTilePosition>();
        auto* elevation = root.addComponent<KaltoElevationDisplay>();
        elevation->tileRes = 8;
        elevation->addSphereCollider = true;
        info->kaltoElevationDisplay = elevation;
        info->tileSubDiv = root.addComponent<TileSubDiv>();
    });
    plat::SceneObject* obj = h.world().instantiate("SphereTile8x8", g.root);
    auto* info = obj->getComponent<KaltoTileInfo>();
    info->tileCoord = std::make_shared<GoogleTile>(100, 100, 15);
    KaltoElevationDisplay* d = info->kaltoElevationDisplay;
    d->init();
    d->init();
    EXPECT_EQ(obj->getComponents<plat::SphereCollider>().size(), 1u);
    KaltoEllipsoid::Grid grid = KaltoEllipsoid::computeEllispoidVertices(*info->tileCoord, 9, 1.f);
    d->displayElevation(grid.vertices, grid.uvs, grid.southWestCorner, true);
    ASSERT_NE(d->sphereCollider, nullptr);
    EXPECT_EQ(d->sphereCollider->center(), d->tileMesh->bounds().center);
    EXPECT_EQ(d->sphereCollider->radius(), d->tileMesh->bounds().extents.x);
}

} // namespace

namespace {

// A deep tile whose parent has no mesh to cut from yet still gets one, its own bare grid at its
// own corner, so that its siblings can show; the gap is named in the log.
TEST_F(TerrainFixture, ADeepTileWithoutAParentMeshLiesOnTheEllipsoid) {
    KaltoTileInfo* parent = makeTile(2130, 1460, kZ0); // not answered: not loaded
    vtest::LogCapture log;
    KaltoTileInfo* child = makeTile(2 * 2130 + 1, 2 * 1460, kZ0 + 1, &parent->sceneObject());
    ASSERT_TRUE(child->kaltoElevationDisplay->isElevationLoaded());
    const KaltoEllipsoid::Grid bare = KaltoEllipsoid::computeEllispoidVertices(*child->tileCoord, 33, 1.f);
    EXPECT_EQ(corner(child), bare.southWestCorner);
    EXPECT_EQ(vertices(child), bare.vertices);
    EXPECT_TRUE(log.contains("tile " + child->tileCoord->ToString() + " has no loaded parent mesh"));
}

} // namespace
