// The fast move on the "Map" scene as the program builds it, against the loopback tile server: the
// terrain of the new place loads with imagery held back, the terrain callback runs once when the
// map-loading monitor reports the end of loading, and then every visible tile asks for its imagery.
// The scene's sky camera is the one the background modes switch.
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/geo/VL_Location.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace {

using namespace std::chrono_literals;
using vtest::TileClass;
using TileKey = std::tuple<int, int, int>;

// The tiles of the imagery requests the server has seen (its own imagery paths or the map tile
// service's).
std::set<TileKey> imageryTiles(vtest::LoopbackTileServer& server) {
    std::set<TileKey> out;
    for (const auto& r : server.http().requests()) {
        const std::string& p = r.path;
        if (p.rfind("/imagery/", 0) != 0 && p.rfind("/v4/", 0) != 0) continue;
        std::size_t cut = p.size();
        for (int i = 0; i < 3 && cut != std::string::npos && cut > 0; ++i)
            cut = p.rfind('/', cut - 1);
        if (cut == std::string::npos) continue;
        if (auto t = vtest::LoopbackTileServer::parseTile(std::string_view(p).substr(cut + 1)))
            out.emplace(t->z, t->x, t->y);
    }
    return out;
}

TEST(FastMove, ImageryWaitsForTheTerrainOfTheNewPlace) {
    vtest::TempDataFolder folder;
    vtest::LoopbackTileServer server;
    vtest::SceneHarness h;
    vtest::MapSceneRun run(h, server.baseUrl());
    KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance();
    ASSERT_NE(config, nullptr);

    int terrainLoaded = 0, imageryLoaded = 0;
    run.camera->fastMoveToLocation(
        VL_Location(46.f, 7.f, 1500.f), 30000.f, 40.f, -20.f,
        [&] {
            ++terrainLoaded;
            // Imagery is still held back while the callback runs.
            EXPECT_FALSE(KaltoGeneralConfiguration::Instance()->enableImageryLoading);
        },
        [&] { ++imageryLoaded; });
    EXPECT_FALSE(config->enableImageryLoading);
    EXPECT_NEAR(run.camera->getLat(), 46.f, 1e-4);
    EXPECT_NEAR(run.camera->getLng(), 7.f, 1e-4);
    EXPECT_FLOAT_EQ(run.camera->getZoom(), 30000.f);
    EXPECT_FLOAT_EQ(run.camera->getBearing(), 40.f);
    EXPECT_FLOAT_EQ(run.camera->getTilt(), -20.f);
    EXPECT_FLOAT_EQ(run.camera->getRotationTargetAltitude(), 1500.f);

    int frames = 0;
    while (terrainLoaded == 0 && frames < 3000) {
        run.frame();
        ++frames;
        ASSERT_EQ(server.requestCount(TileClass::Imagery), 0u) << "frame " << frames;
    }
    ASSERT_EQ(terrainLoaded, 1) << "the monitor never reported the end of loading";
    EXPECT_GT(server.requestCount(TileClass::Terrain), 0u);
    EXPECT_TRUE(config->enableImageryLoading);

    ASSERT_TRUE(run.pumpUntilLoaded(60s));
    const std::set<TileKey> asked = imageryTiles(server);
    int visible = 0;
    for (TileSubDiv* t : run.liveTiles()) {
        if (!t->tileRenderer || !t->tileRenderer->enabled() || !t->sceneObject().activeInHierarchy())
            continue;
        ++visible;
        const GoogleTile& id = *t->tileCoord;
        EXPECT_TRUE(asked.count({id.z, id.x, id.y}))
            << "no imagery asked for " << id.z << "/" << id.x << "/" << id.y;
    }
    EXPECT_GT(visible, 0);
    EXPECT_GE(server.requestCount(TileClass::Imagery), static_cast<std::size_t>(visible));
    // The monitor fires once; the imagery callback is never called.
    run.pumpUntilLoaded(10s);
    EXPECT_EQ(terrainLoaded, 1);
    EXPECT_EQ(imageryLoaded, 0);
}

TEST(MapSceneBackground, TheScenesSkyCameraIsTheOneTheBackgroundModesSwitch) {
    vtest::TempDataFolder folder;
    vtest::LoopbackTileServer server;
    vtest::SceneHarness h;
    vtest::MapSceneRun run(h, server.baseUrl());
    plat::SceneObject* sky = run.camera->SkyboxCamera.get();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->name(), "SkyboxCamera");
    EXPECT_TRUE(sky->activeSelf());
    plat::Camera* globe = run.camera->GetCamera();
    ASSERT_NE(globe, nullptr);
    EXPECT_EQ(globe->clearFlags(), plat::CameraClearFlags::DepthOnly);
    run.camera->switch2SolidColorMode();
    EXPECT_FALSE(sky->activeSelf());
    EXPECT_EQ(globe->clearFlags(), plat::CameraClearFlags::SolidColor);
    run.frame();
    run.camera->switch2SkyBoxMode();
    EXPECT_TRUE(sky->activeSelf());
    EXPECT_EQ(globe->clearFlags(), plat::CameraClearFlags::DepthOnly);
}

} // namespace
