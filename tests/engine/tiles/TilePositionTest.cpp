#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoVector3dHelper.h"
#include "engine/tiles/KaltoTileList.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

namespace {

// A map-like scene: the configuration and the updater first, then positioned objects.
struct Globe {
    KaltoGeneralConfiguration* config;
    KaltoTilePositionUpdater* updater;
};

Globe makeGlobe() {
    plat::SceneObject* root = plat::SceneObject::create("Globe");
    Globe g{root->addComponent<KaltoGeneralConfiguration>(), root->addComponent<KaltoTilePositionUpdater>()};
    return g;
}

KaltoTilePosition* placed(const std::string& name, const Vector3d& offset) {
    auto* p = plat::SceneObject::create(name)->addComponent<KaltoTilePosition>();
    p->setPosition(offset.x, offset.y, offset.z);
    return p;
}

plat::Vector3 expectedEnginePosition(const Vector3d& globe, const Vector3d& offset) {
    return KaltoVector3dHelper::toFloatVector(globe + offset);
}

TEST(KaltoTilePosition, EnginePositionIsDerivedFromTheOffsetAndFollowsTheGlobe) {
    vtest::SceneHarness h;
    Globe g = makeGlobe();
    ASSERT_EQ(KaltoTilePositionUpdater::instance.get(), g.updater);
    // A tile corner on the equator, and a marker far from the origin where floats are coarse.
    const Vector3d tileOffset(1234.5678, 6378137.25, -42.125);
    const Vector3d markerOffset(-4000000.3, 3000000.7, 4500000.1);
    KaltoTilePosition* tile = placed("Tile", tileOffset);
    KaltoTilePosition* marker = placed("Marker", markerOffset);
    EXPECT_EQ(tile->transform().position(), expectedEnginePosition(g.config->globePosition, tileOffset));
    EXPECT_EQ(marker->transform().position(), expectedEnginePosition(g.config->globePosition, markerOffset));

    // The globe moves as a floating-origin shift moves it: every object is placed again from its
    // unchanged offset, the sum taken in double precision before the cast.
    const Vector3d shift(1000.1, 3189068.5 + 0.3, -7.7);
    const plat::Vector3 tileBefore = tile->transform().position();
    g.config->globePosition -= shift;
    g.updater->worldPosChanged(KaltoVector3dHelper::toFloatVector(shift));
    EXPECT_EQ(tile->getPosition(), tileOffset);
    EXPECT_EQ(marker->getPosition(), markerOffset);
    EXPECT_EQ(tile->transform().position(), expectedEnginePosition(g.config->globePosition, tileOffset));
    EXPECT_EQ(marker->transform().position(), expectedEnginePosition(g.config->globePosition, markerOffset));
    const plat::Vector3 moved = tile->transform().position() - tileBefore;
    EXPECT_NEAR(moved.x, -1000.1, 1e-3);
    EXPECT_NEAR(moved.y, -3189068.8, 0.5); // floats near 3,189,068 are 0.25 apart
    EXPECT_NEAR(moved.z, 7.7, 1e-3);
    // Near the origin the engine position is exact to the millimetre: the globe's big numbers
    // cancel in double precision, never in float.
    EXPECT_NEAR(tile->transform().position().y, 6378137.25 - 3189068.5 - 3189068.8, 1e-3);
}

TEST(KaltoTilePositionUpdater, DuplicatesAndUnsubscription) {
    vtest::SceneHarness h;
    Globe g = makeGlobe();
    KaltoTilePosition* a = placed("A", {1, 2, 3});
    KaltoTilePosition* b = placed("B", {4, 5, 6});
    EXPECT_EQ(g.updater->subscriptionCount(a), 1u);
    a->forceSubscribeForUpdate();
    EXPECT_EQ(g.updater->subscriptionCount(a), 2u);
    EXPECT_EQ(g.updater->tiles(), (std::vector<KaltoTilePosition*>{a, b, a}));

    g.updater->unsubTileForUpdate(a); // the first occurrence only
    EXPECT_EQ(g.updater->tiles(), (std::vector<KaltoTilePosition*>{b, a}));
    g.config->globePosition = Vector3d(10, 20, 30);
    g.updater->worldPosChanged();
    EXPECT_EQ(a->transform().position(), plat::Vector3(11, 22, 33)); // still subscribed once
    EXPECT_EQ(b->transform().position(), plat::Vector3(14, 25, 36));

    // Destroyed objects leave the list, every occurrence of them.
    a->forceSubscribeForUpdate();
    h.world().destroy(&a->sceneObject());
    h.step();
    EXPECT_EQ(g.updater->tiles(), (std::vector<KaltoTilePosition*>{b}));
    g.updater->worldPosChanged();
    EXPECT_EQ(b->transform().position(), plat::Vector3(14, 25, 36));
}

TEST(KaltoTilePositionUpdater, FirstUpdaterStaysRegisteredUntilDestroyed) {
    vtest::SceneHarness h;
    Globe g = makeGlobe();
    auto* second = plat::SceneObject::create("Second")->addComponent<KaltoTilePositionUpdater>();
    EXPECT_EQ(KaltoTilePositionUpdater::instance.get(), g.updater);
    KaltoTilePosition* p = placed("P", {0, 0, 0});
    EXPECT_EQ(g.updater->subscriptionCount(p), 1u);
    EXPECT_EQ(second->subscriptionCount(p), 0u);

    h.world().destroy(&g.updater->sceneObject());
    h.step();
    EXPECT_FALSE(KaltoTilePositionUpdater::instance);
    // The object outlives its updater: destroying it later must not touch the gone updater.
    h.world().destroy(&p->sceneObject());
    h.step();
}

TEST(KaltoTilePosition, WithoutAnUpdaterLogsAndStillPlaces) {
    vtest::SceneHarness h;
    vtest::LogCapture log;
    auto* config = plat::SceneObject::create("Config")->addComponent<KaltoGeneralConfiguration>();
    KaltoTilePosition* p = placed("Lonely", {1, 1, 1});
    EXPECT_TRUE(
        log.contains("KaltoTilePosition: no KaltoTilePositionUpdater in the scene, \"Lonely\" will not "
                     "follow the globe"));
    EXPECT_EQ(p->transform().position(), expectedEnginePosition(config->globePosition, {1, 1, 1}));
}

// A reloaded map scene gets a fresh updater; its objects follow the globe, and the objects of the
// old scene unsubscribed whichever was destroyed first.
TEST(KaltoTilePositionUpdater, ReloadedSceneUsesItsOwnUpdater) {
    vtest::SceneHarness h;
    static int builds = 0;
    builds = 0;
    auto build = [](plat::Scene&) {
        ++builds;
        plat::SceneObject* root = plat::SceneObject::create("Globe");
        root->addComponent<KaltoGeneralConfiguration>();
        root->addComponent<KaltoTilePositionUpdater>();
        // Positioned objects both under the updater's object and beside it.
        for (int i = 0; i < 3; ++i) {
            plat::SceneObject::create("Tile" + std::to_string(i), root)
                ->addComponent<KaltoTilePosition>()
                ->positionFromWorldCenter = Vector3d(i, 100, 0);
            plat::SceneObject::create("Marker" + std::to_string(i))
                ->addComponent<KaltoTilePosition>()
                ->positionFromWorldCenter = Vector3d(i, 200, 0);
        }
    };
    plat::registerScene("TilePositionMap", build);
    h.world().loadScene("TilePositionMap");
    plat::Handle<KaltoTilePositionUpdater> first = KaltoTilePositionUpdater::instance;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->tiles().size(), 6u);

    h.world().loadScene("TilePositionMap");
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(first);
    KaltoTilePositionUpdater* now = KaltoTilePositionUpdater::instance.get();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->tiles().size(), 6u);
    auto* config = KaltoGeneralConfiguration::Instance();
    config->globePosition = Vector3d(0, -50, 0);
    now->worldPosChanged();
    for (KaltoTilePosition* p : now->tiles())
        EXPECT_EQ(p->transform().position().y, p->positionFromWorldCenter.y - 50) << p->sceneObject().name();
}

TEST(KaltoTileList, SetOfLiveTiles) {
    vtest::SceneHarness h;
    KaltoTileList* list = KaltoTileList::Instance();
    plat::SceneObject* a = plat::SceneObject::create("A");
    plat::SceneObject* b = plat::SceneObject::create("B");
    list->addTile(a);
    list->addTile(b);
    list->addTile(a);
    ASSERT_EQ(list->getTileList().size(), 2u);
    EXPECT_TRUE(list->contains(a));
    list->removeTile(a);
    EXPECT_FALSE(list->contains(a));
    EXPECT_TRUE(list->contains(b));
    list->removeTile(a); // not in the list: nothing happens
    EXPECT_EQ(list->getTileList().size(), 1u);

    // A tile object destroyed without leaving reads as absent, and goes on the next change.
    h.world().destroy(b);
    h.step();
    ASSERT_EQ(list->getTileList().size(), 1u);
    EXPECT_FALSE(list->getTileList().front());
    list->addTile(a);
    EXPECT_EQ(list->getTileList().size(), 1u);
}

} // namespace
