// The tile quadtree run headless: a scripted camera flies over the globe while tiles load after
// scripted delays; every frame the tree is checked as a viewer would see it.
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/providers/OSMImageryProvider.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/terrain/KaltoTileSkirt.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoFastPools.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/KaltoTileList.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/ObjectPool.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/engine/GlobeScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

using vtest::GlobeScene;

constexpr double kLat = 45.9237, kLng = 6.8694; // above the Mont Blanc massif

// Answers the elevation requests of tiles down to the last terrain zoom after a delay that differs
// between siblings (0 .. maxDelay frames), so the four children of a split load at different times.
struct DelayedElevation {
    struct Pending {
        plat::Handle<KaltoElevationDisplay> display;
        std::shared_ptr<GoogleTile> tile;
        std::int64_t due;
    };
    vtest::SceneHarness& h;
    int maxDelay;
    std::vector<Pending> pending;
    std::vector<GoogleTile> asked; // in request order

    DelayedElevation(vtest::SceneHarness& harness, int delay) : h(harness), maxDelay(delay) {
        KaltoElevationDisplay::setElevationSource([this](KaltoElevationDisplay& d) {
            std::shared_ptr<GoogleTile> tile = d.tileInfo->tileCoord;
            asked.push_back(*tile);
            const int wait = maxDelay == 0 ? 0 : (tile->x * 7 + tile->y * 13 + tile->z) % (maxDelay + 1);
            pending.push_back({&d, tile, h.world().time().frameCount + wait});
        });
    }
    ~DelayedElevation() { KaltoElevationDisplay::setElevationSource({}); }

    // Between frames: answers what is due.
    void serve() {
        const std::int64_t now = h.world().time().frameCount;
        std::vector<Pending> later;
        for (Pending& p : pending) {
            if (p.due > now) {
                later.push_back(p);
                continue;
            }
            if (KaltoElevationDisplay* d = p.display.get()) d->displayBareGrid(p.tile);
        }
        pending = std::move(later);
    }
};

bool childrenLoaded(const TileSubDiv& t) {
    if (!t.childTiles) return false;
    for (const auto& c : *t.childTiles)
        if (!c || !c->kaltoElevationDisplay->isElevationLoaded()) return false;
    return true;
}

// A tile is covered when it is drawn or when all four of its children are covered: a tree whose
// starter is covered leaves no hole on the globe.
bool covered(const TileSubDiv& t) {
    if (GlobeScene::drawn(t)) return true;
    if (!t.childTiles) return false;
    for (const auto& c : *t.childTiles)
        if (!c || !covered(*c->tileSubDiv)) return false;
    return true;
}

// Checks the whole tree after every frame.
struct TreeWatch {
    GlobeScene& g;
    int deepest = 0;
    std::size_t mostTiles = 0;
    int reusedObjects = 0;
    std::map<const plat::SceneObject*, const plat::Mesh*> meshOf{};
    std::map<const plat::SceneObject*, std::shared_ptr<GoogleTile>> idOf{};
    // Tiles that were active, visible and had their four children loaded after the last frame.
    std::map<const TileSubDiv*, const GoogleTile*> mustHide{}; // node, id of that use

    void after(const std::string& when) {
        SCOPED_TRACE(when);
        const std::vector<TileSubDiv*> live = g.liveTiles();
        if (live.empty() && g.harness.world().time().frameCount < 3) return; // before the starter tile
        const std::set<const TileSubDiv*> liveSet(live.begin(), live.end());
        mostTiles = std::max(mostTiles, live.size());
        KaltoTileList* list = KaltoTileList::Instance();
        int starters = 0;
        for (TileSubDiv* t : live) {
            const plat::SceneObject* obj = &t->sceneObject();
            const GoogleTile& id = *t->tileCoord;
            deepest = std::max(deepest, id.z);
            EXPECT_LE(id.z, g.config->maxImageZoom) << id.ToString();
            EXPECT_TRUE(list->contains(obj)) << id.ToString();
            if (t->isFirstStarterTile) ++starters;

            // One copy of the template mesh per object, made at its first use only.
            auto [m, fresh] = meshOf.emplace(obj, t->tileRenderer->mesh().get());
            if (!fresh) {
                EXPECT_EQ(m->second, t->tileRenderer->mesh().get())
                    << "mesh copied again for " << id.ToString();
            }
            auto [i, first] = idOf.emplace(obj, t->tileCoord);
            if (!first && i->second != t->tileCoord) {
                ++reusedObjects;
                i->second = t->tileCoord;
            }

            if (!t->isFirstStarterTile) {
                const TileSubDiv* parent = t->parentTileSubDiv.get();
                EXPECT_TRUE(parent && liveSet.count(parent)) << "orphan " << id.ToString();
                if (parent && liveSet.count(parent)) {
                    EXPECT_TRUE(parent->isDivided && parent->childTiles) << id.ToString();
                    bool listed = false;
                    if (parent->childTiles)
                        for (const auto& c : *parent->childTiles)
                            listed |= c.get() == t->tileInfo;
                    EXPECT_TRUE(listed) << id.ToString() << " not among its parent's children";
                }
            }
            if (t->isDivided) {
                EXPECT_TRUE(t->childTiles.has_value()) << id.ToString();
                if (!t->childTiles) continue;
                static constexpr int kDx[4] = {0, 0, 1, 1}, kDy[4] = {0, 1, 0, 1};
                int enabled = 0;
                for (int k = 0; k < 4; ++k) {
                    KaltoTileInfo* c = (*t->childTiles)[static_cast<std::size_t>(k)].get();
                    EXPECT_TRUE(c && liveSet.count(c->tileSubDiv)) << id.ToString();
                    if (!c) continue;
                    EXPECT_EQ(c->tileCoord->x, 2 * id.x + kDx[k]);
                    EXPECT_EQ(c->tileCoord->y, 2 * id.y + kDy[k]);
                    EXPECT_EQ(c->tileCoord->z, id.z + 1);
                    EXPECT_EQ(c->relativePosX, kDy[k]); // southern half
                    EXPECT_EQ(c->relativePosY, kDx[k]); // eastern half
                    if (c->tileSubDiv->tileRenderer->enabled()) ++enabled;
                }
                // The four siblings appear together, and only once all four have their mesh.
                EXPECT_TRUE(enabled == 0 || enabled == 4)
                    << enabled << " children of " << id.ToString() << " drawn";
                if (enabled == 4) {
                    EXPECT_TRUE(childrenLoaded(*t)) << id.ToString();
                }
            }
        }
        EXPECT_EQ(starters, 1);
        for (const auto& [t, id] : mustHide)
            if (liveSet.count(t) && t->tileCoord.get() == id && t->isDivided) {
                EXPECT_FALSE(t->sceneObject().activeSelf()) << t->tileCoord->ToString() << " not hidden";
            }
        mustHide.clear();
        for (TileSubDiv* t : live)
            if (t->sceneObject().activeSelf() && t->tileRenderer->isVisible() && childrenLoaded(*t))
                mustHide[t] = t->tileCoord.get();

        if (TileSubDiv* s = g.starter()) {
            EXPECT_TRUE(covered(*s)) << "a hole in the globe";
        }

        // Pooled tiles are parked, out of the tile list; nothing else exists.
        for (TileSubDiv* t : g.harness.world().findObjectsOfType<TileSubDiv>(true)) {
            if (!t->isPooled) continue;
            EXPECT_FALSE(t->sceneObject().activeSelf());
            EXPECT_FALSE(list->contains(&t->sceneObject()));
            EXPECT_FALSE(t->elevDisplay->isElevationLoaded());
            EXPECT_FALSE(t->childTiles.has_value());
        }
    }
};

// Splits: a tile that became divided in the frame was visible and undivided before it.
struct SplitWatch {
    GlobeScene& g;
    std::map<const TileSubDiv*, std::pair<const GoogleTile*, bool>> before{}; // id, visible; undivided only
    int splits = 0;

    void snapshot() {
        before.clear();
        for (TileSubDiv* t : g.liveTiles())
            if (!t->isDivided) before[t] = {t->tileCoord.get(), t->tileRenderer->isVisible()};
    }
    void check(const std::string& when) {
        for (TileSubDiv* t : g.liveTiles()) {
            auto it = before.find(t);
            if (!t->isDivided || it == before.end() || it->second.first != t->tileCoord.get()) continue;
            ++splits;
            EXPECT_TRUE(it->second.second) << when << ": " << t->tileCoord->ToString() << " split unseen";
        }
    }
};

struct Flight {
    vtest::SceneHarness h;
    DelayedElevation elevation{h, 3};
    GlobeScene g;
    TreeWatch tree{g};
    SplitWatch splits{g};

    explicit Flight(vtest::GlobeSettings s = {}) : g(h, s) {}

    void frame(const std::string& when) {
        elevation.serve();
        splits.snapshot();
        h.step();
        tree.after(when);
        splits.check(when);
    }
    // `frames` frames from altitude a to b (geometric steps), above (lat, lng).
    void fly(double a, double b, int frames, double lat = kLat, double lng = kLng) {
        for (int i = 0; i < frames; ++i) {
            const double t = frames == 1 ? 1.0 : static_cast<double>(i) / (frames - 1);
            const double alt = a * std::pow(b / a, t);
            g.placeCamera(lat, lng, alt);
            frame("at " + std::to_string(static_cast<long long>(alt)) + " m");
        }
    }
    void hold(double alt, int frames) { fly(alt, alt, frames); }

    std::size_t createdTiles() {
        std::size_t n = 0;
        for (const std::string& name : KaltoFastPools::fastPools)
            if (!name.empty()) n += h.world().poolFor(name).createdCount();
        return n;
    }
};

TEST(TileQuadtree, DescentToTheAlpsAndBackKeepsTheTreeWhole) {
    Flight f;
    f.hold(8000000, 3); // the starter tile arrives and loads
    ASSERT_NE(f.g.starter(), nullptr);
    EXPECT_EQ(f.g.liveTiles().size(), 1u);
    EXPECT_TRUE(GlobeScene::drawn(*f.g.starter()));

    f.fly(8000000, 2000, 160);
    f.hold(2000, 30);
    // Splits stop at the last pooled zoom, however close the camera comes.
    EXPECT_EQ(f.tree.deepest, 13);
    EXPECT_GT(f.splits.splits, 13);
    const std::size_t atTheBottom = f.g.liveTiles().size();
    EXPECT_GT(atTheBottom, 40u);

    // Children split sooner than the starter tile (their detail factor is higher), so the tree only
    // folds back into the starter tile once the camera is farther out than it came in.
    f.fly(2000, 30000000, 180);
    f.hold(30000000, 20);
    EXPECT_EQ(f.g.liveTiles().size(), 1u) << "the whole tree merged back into the starter tile";
    EXPECT_TRUE(GlobeScene::drawn(*f.g.starter()));

    // Children are made north-west, south-west, north-east, south-east: the requests of tiles down to
    // the last terrain zoom come in those groups of four, after the starter's own.
    const std::vector<GoogleTile>& asked = f.elevation.asked;
    ASSERT_GE(asked.size(), 1u + 4u * 10u);
    EXPECT_EQ(asked[0].z, 0);
    ASSERT_EQ((asked.size() - 1) % 4, 0u);
    for (std::size_t k = 1; k < asked.size(); k += 4) {
        const GoogleTile& nw = asked[k];
        EXPECT_EQ(nw.x % 2, 0);
        EXPECT_EQ(nw.y % 2, 0);
        EXPECT_LE(nw.z, f.g.config->maxTerrainZoom);
        EXPECT_TRUE(asked[k + 1].Equals(GoogleTile(nw.x, nw.y + 1, nw.z)));
        EXPECT_TRUE(asked[k + 2].Equals(GoogleTile(nw.x + 1, nw.y, nw.z)));
        EXPECT_TRUE(asked[k + 3].Equals(GoogleTile(nw.x + 1, nw.y + 1, nw.z)));
    }

    // A second flight reuses the pooled objects: none is built, each was set up once.
    const std::size_t built = f.createdTiles();
    EXPECT_GE(built, atTheBottom);
    f.fly(8000000, 2000, 160);
    f.fly(2000, 30000000, 180);
    f.hold(30000000, 20);
    EXPECT_EQ(f.createdTiles(), built);
    EXPECT_GT(f.tree.reusedObjects, static_cast<int>(built / 2));
}

TEST(TileQuadtree, AJumpAwayReturnsWholeSubtreesAndNeverLeavesAHole) {
    Flight f;
    f.hold(8000000, 3);
    f.fly(8000000, 3000, 120);
    f.hold(3000, 20);
    ASSERT_GE(f.tree.deepest, 12);
    const std::size_t before = f.g.liveTiles().size();

    // In one frame the camera goes back to space: the first child that sees its parent too far
    // returns the parent's children with all their descendants in that frame.
    f.g.placeCamera(kLat, kLng, 30000000);
    f.frame("first frame after the jump");
    EXPECT_LT(f.g.liveTiles().size(), before);
    for (int i = 0; i < 20 && f.g.liveTiles().size() > 1; ++i)
        f.frame("after the jump");
    EXPECT_EQ(f.g.liveTiles().size(), 1u);
    EXPECT_TRUE(GlobeScene::drawn(*f.g.starter()));
}

TEST(TileQuadtree, TilesOutOfViewNeverSplit) {
    Flight f;
    f.hold(8000000, 3);
    // Low over the Alps but looking up into space: only the coarse tiles whose boxes hold the camera
    // are seen, so the tree stays far shallower than when looking down.
    auto lookUp = [&](double alt) {
        f.g.placeCamera(kLat, kLng, alt);
        const plat::Vector3 down = f.g.camera->transform().forward();
        f.g.camera->transform().setRotation(plat::lookRotation(-down, plat::vec::forward));
    };
    for (int i = 0; i < 60; ++i) {
        lookUp(8000000 * std::pow(20000.0 / 8000000, i / 59.0));
        f.frame("looking up");
    }
    const int deepestLookingUp = f.tree.deepest;
    f.tree.deepest = 0;
    f.hold(20000, 40);
    EXPECT_GE(f.tree.deepest, 10);
    EXPECT_LT(deepestLookingUp, f.tree.deepest);
}

TEST(TileQuadtree, ChildrenBeyondTheLastTerrainZoomLoadWithTheirSplit) {
    vtest::SceneHarness h;
    GlobeScene g(h, {.maxTerrainZoom = 2, .maxImageZoom = 6, .terrainRes = 16});
    h.step(3);
    ASSERT_NE(g.starter(), nullptr);
    for (int i = 0; i < 100; ++i) {
        g.placeCamera(kLat, kLng, 8000000 * std::pow(100000.0 / 8000000, i / 99.0));
        h.step();
    }
    int deeper = 0;
    for (TileSubDiv* t : g.liveTiles()) {
        if (t->currentTileZoom <= 2) continue;
        ++deeper;
        // Cut from the parent: the parent's reference point, a quarter of its vertices.
        const TileSubDiv* parent = t->parentTileSubDiv.get();
        ASSERT_NE(parent, nullptr);
        EXPECT_TRUE(t->elevDisplay->isElevationLoaded());
        EXPECT_EQ(t->elevDisplay->tileRes, 16 >> (t->currentTileZoom - 2));
        const int r = t->elevDisplay->tileRes;
        EXPECT_EQ(t->elevDisplay->gridVertices().size(), static_cast<std::size_t>((r + 1) * (r + 1)));
        EXPECT_EQ(t->tileRenderer->mesh()->vertexCount(),
                  static_cast<std::size_t>((r + 1) * (r + 1)) + KaltoTileSkirt::vertexCount(r));
        EXPECT_EQ(t->transform().position(), parent->transform().position());
    }
    EXPECT_GT(deeper, 0);
    EXPECT_LE(KaltoFastPools::deepestPooledZoom(), 6);
}

// Settings that would send the quadtree past its pools or its detail table are reported at start,
// and the tree stops where the settings end.
struct BoundCase {
    const char* name;
    vtest::GlobeSettings settings;
    int deepest;
    const char* logged; // the problem reported at start; null: none
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

class TileQuadtreeBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(TileQuadtreeBounds, SplitsStopWhereTheSettingsEnd) {
    const BoundCase& c = GetParam();
    vtest::LogCapture log;
    Flight f(c.settings);
    f.hold(8000000, 3);
    f.fly(8000000, 2000, 140);
    f.hold(2000, 20);
    EXPECT_EQ(f.tree.deepest, c.deepest);
    if (c.logged)
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    else
        EXPECT_FALSE(log.contains("KaltoGeneralConfiguration")) << "a sound setting reported as a problem";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TileQuadtreeBounds,
    ::testing::Values(
        // 16 cells halve to none below zoom 12 (z0 8 + 4 bands).
        BoundCase{"GridRunsOut",
                  {.maxTerrainZoom = 8, .maxImageZoom = 14, .terrainRes = 16},
                  12,
                  "terrainRes 16 halves to no cell at zoom 13: tiles stop at zoom 12"},
        // Detail factors for zooms 0 to 9 only.
        // The imagery layer serves zoom 9 at most.
        BoundCase{"ImageryStopsFirst",
                  {.maxTerrainZoom = 10, .maxImageZoom = 13, .terrainRes = 16, .imageryMaxZoom = 9},
                  9,
                  nullptr},
        BoundCase{"ShortDetailTable",
                  {.maxTerrainZoom = 10, .maxImageZoom = 13, .terrainRes = 16, .lodEntries = 10},
                  9,
                  "lodLevelPerZoom has 10 entries, tiles need one per zoom up to 13: tiles stop at zoom 9"}),
    [](const ::testing::TestParamInfo<BoundCase>& i) { return std::string(i.param.name); });

TEST(TileQuadtreeSettings, ProblemsAreNamedAtStart) {
    struct Case {
        std::function<void(KaltoGeneralConfiguration&)> change;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {[](KaltoGeneralConfiguration& c) { c.initialTileCoord.reset(); }, "no starter tile id"},
        {[](KaltoGeneralConfiguration& c) { c.initialTileCoord = std::make_shared<GoogleTile>(2, 0, 1); },
         "the starter tile 2 0 1 is not a tile of the pyramid"},
        {[](KaltoGeneralConfiguration& c) { c.initialTileCoord = std::make_shared<GoogleTile>(0, 0, 15); },
         "the starter tile 0 0 15 is deeper than maxImageZoom 13"},
        {[](KaltoGeneralConfiguration& c) { c.maxImageZoom = 9; },
         "maxImageZoom 9 is below maxTerrainZoom 10"},
        {[](KaltoGeneralConfiguration& c) { c.terrainRes = 0; }, "terrainRes 0 leaves no grid cell"},
        {[](KaltoGeneralConfiguration& c) { c.terrainRes = 32; },
         "the tile provider's ElevationResolution 17 is not terrainRes + 1 (33)"},
        {[](KaltoGeneralConfiguration& c) { c.terrainRes = 300; },
         "no tile template \"MapsEngineTile300x300\""},
        {[](KaltoGeneralConfiguration& c) {
             c.terrainMode = true;
             c.terrainRes = 257;
         },
         "no tile template \"TerrainEngine257x257\""},
    };
    for (const Case& c : cases) {
        vtest::SceneHarness h;
        GlobeScene g(h, {.withCamera = false});
        c.change(*g.config);
        vtest::LogCapture log;
        h.step(3);
        EXPECT_TRUE(log.contains(c.problem)) << c.problem;
    }
    vtest::SceneHarness h;
    GlobeScene g(h, {.withCamera = false});
    EXPECT_TRUE(g.config->checkTileSettings().empty());
}

TEST(TileQuadtree, ATileIsSetUpOnceAndRecycledOnEveryTake) {
    vtest::SceneHarness h;
    GlobeScene g(h, {.withCamera = false});
    h.step(3);
    TileSubDiv* starter = g.starter();
    ASSERT_NE(starter, nullptr);
    // Split and merge by hand, twice: the same four objects come back with fresh ids.
    starter->placeAndConfigureChilds();
    ASSERT_TRUE(starter->childTiles);
    std::array<const plat::SceneObject*, 4> objects{};
    std::array<const plat::Mesh*, 4> meshes{};
    std::array<std::shared_ptr<GoogleTile>, 4> ids;
    for (std::size_t k = 0; k < 4; ++k) {
        KaltoTileInfo* c = (*starter->childTiles)[k].get();
        objects[k] = &c->sceneObject();
        meshes[k] = c->tileSubDiv->tileRenderer->mesh().get();
        ids[k] = c->tileCoord;
        EXPECT_NE(meshes[k], g.starter()->tileRenderer->mesh().get());
    }
    h.step(2);
    starter->deleteChilds();
    EXPECT_FALSE(starter->childTiles);
    EXPECT_TRUE(starter->sceneObject().activeSelf());
    starter->placeAndConfigureChilds();
    for (int k = 0; k < 4; ++k) {
        KaltoTileInfo* c = (*starter->childTiles)[static_cast<std::size_t>(k)].get();
        // Pools hand out the last returned object first.
        EXPECT_EQ(&c->sceneObject(), objects[static_cast<std::size_t>(3 - k)]);
        EXPECT_EQ(c->tileSubDiv->tileRenderer->mesh().get(), meshes[static_cast<std::size_t>(3 - k)]);
        EXPECT_NE(c->tileCoord, ids[static_cast<std::size_t>(3 - k)]); // a fresh id object per use
        EXPECT_FALSE(c->kaltoElevationDisplay->isElevationLoaded());
        EXPECT_FALSE(c->tileSubDiv->tileRenderer->enabled());
    }
    EXPECT_EQ(h.world().poolFor(KaltoFastPools::mapsEngineTileName(16)).createdCount(), 5u);
}

TEST(TileQuadtree, ALayerWithFewerZoomsStopsSplitsButKeepsDeeperTiles) {
    Flight f;
    f.hold(8000000, 3);
    f.fly(8000000, 20000, 100);
    f.hold(20000, 10);
    const int before = f.tree.deepest;
    ASSERT_GE(before, 10);

    // Another layer, down to zoom 8 only, becomes the one drawn.
    auto* coarse = plat::SceneObject::create("Coarse")->addComponent<OSMImageryProvider>();
    coarse->maxZoom = 8;
    static_cast<MultiDataProvider*>(f.g.provider)->imageryProvider = coarse;
    auto deeperThan8 = [&] {
        int n = 0;
        for (TileSubDiv* t : f.g.liveTiles())
            n += t->currentTileZoom > 8 ? 1 : 0;
        return n;
    };
    const int deepTiles = deeperThan8();
    f.tree.deepest = 0;
    f.splits.splits = 0;
    std::vector<int> splitZooms;
    for (int i = 0; i < 60; ++i) {
        const std::map<const TileSubDiv*, bool> undivided = [&] {
            std::map<const TileSubDiv*, bool> m;
            for (TileSubDiv* t : f.g.liveTiles())
                m[t] = !t->isDivided;
            return m;
        }();
        f.g.placeCamera(kLat, kLng, 20000 * std::pow(2000.0 / 20000, i / 59.0));
        f.frame("after the switch");
        for (TileSubDiv* t : f.g.liveTiles())
            if (t->isDivided && undivided.count(t) && undivided.at(t))
                splitZooms.push_back(t->currentTileZoom);
    }
    // Nothing at zoom 8 or deeper split again; what was deeper is still there.
    for (int z : splitZooms)
        EXPECT_LT(z, 8);
    EXPECT_LE(f.tree.deepest, before);
    EXPECT_EQ(deeperThan8(), deepTiles);
}

TEST(TileQuadtree, AProviderWithoutElevationLeavesTheTemplateMesh) {
    vtest::SceneHarness h;
    GlobeScene g(h, {.maxTerrainZoom = 2, .maxImageZoom = 6});
    g.provider->LoadElevation = false;
    for (int i = 0; i < 60; ++i) {
        g.placeCamera(kLat, kLng, 8000000 * std::pow(100000.0 / 8000000, i / 59.0));
        h.step();
    }
    // Nothing is asked for: the starter tile keeps the template's small grid, is never loaded and,
    // measured by that grid, never comes close enough to split.
    TileSubDiv* starter = g.starter();
    ASSERT_NE(starter, nullptr);
    EXPECT_FALSE(starter->elevDisplay->isElevationLoaded());
    EXPECT_FALSE(starter->elevDisplay->hasPendingRequest());
    EXPECT_EQ(starter->tileRenderer->mesh()->vertexCount(), 17u * 17u + KaltoTileSkirt::vertexCount(16));
    EXPECT_FLOAT_EQ(starter->tileRenderer->mesh()->bounds().size().x, 1.f);
    EXPECT_FALSE(starter->isDivided);
}

TEST(KaltoFastPools, EachZoomBandHasItsGridResolution) {
    vtest::SceneHarness h;
    GlobeScene g(h, {.maxTerrainZoom = 13, .maxImageZoom = 19, .terrainRes = 64, .withCamera = false});
    KaltoFastPools::initTilePools();
    EXPECT_EQ(KaltoFastPools::poolNb, 7);
    struct Band {
        int zoom;
        const char* templateName;
    };
    for (const Band& b :
         {Band{0, "MapsEngineTile64x64"}, Band{13, "MapsEngineTile64x64"}, Band{14, "MapsEngineTile32x32"},
          Band{16, "MapsEngineTile8x8"}, Band{19, "MapsEngineTile1x1"}}) {
        plat::ObjectPool* pool = KaltoFastPools::getTilePool(b.zoom, false);
        ASSERT_NE(pool, nullptr) << b.zoom;
        EXPECT_EQ(pool->templateName(), b.templateName) << b.zoom;
    }
    EXPECT_EQ(KaltoFastPools::getTilePool(20, false), nullptr); // beyond the last band
    EXPECT_EQ(KaltoFastPools::deepestPooledZoom(), 19);

    // Building the bands again keeps the pools (and the objects parked in them).
    plat::ObjectPool* before = KaltoFastPools::getTilePool(15, false);
    EXPECT_EQ(KaltoFastPools::getTilePool(15, true), before);

    // The flat terrain mode has one band only.
    g.config->terrainMode = true;
    KaltoFastPools::initTilePools();
    ASSERT_NE(KaltoFastPools::getTilePool(13, false), nullptr);
    EXPECT_EQ(KaltoFastPools::getTilePool(13, false)->templateName(), "TerrainEngine64x64");
    EXPECT_EQ(KaltoFastPools::getTilePool(14, false), nullptr);
    EXPECT_EQ(KaltoFastPools::deepestPooledZoom(), 13);
}

} // namespace
