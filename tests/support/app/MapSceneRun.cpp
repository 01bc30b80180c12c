#include "tests/support/app/MapSceneRun.h"

#include "app/VLK_MapLoadingMonitor.h"
#include "app/VL_Tutorials.h"
#include "app/scenes/MapScene.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/VL_Location.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/ThreadPool.h"
#include "platform/net/WebClient.h"
#include "platform/storage/Preferences.h"
#include "tests/support/net/LoopbackHttpServer.h"

namespace vtest {

MapSceneRun::MapSceneRun(SceneHarness& h, const std::string& tileHost, int width, int height) : harness(h) {
    plat::HostSettings& hosts = plat::HostSettings::shared();
    savedTileService_ = hosts.host(plat::HostRole::MapTileService);
    savedTerrain_ = hosts.host(plat::HostRole::Terrain);
    savedWorldMap_ = hosts.host(plat::HostRole::WorldMapTiles);
    savedFilesBucket_ = hosts.host(plat::HostRole::FilesBucket);
    hosts.setHost(plat::HostRole::MapTileService, tileHost);
    hosts.setHost(plat::HostRole::Terrain, tileHost);
    hosts.setHost(plat::HostRole::WorldMapTiles, tileHost);
    // The remote settings the map fetches at its start find nobody: the defaults hold.
    hosts.setHost(plat::HostRole::FilesBucket, closedHost());
    plat::Preferences::resetForTests();
    // A returning user: the first visit's guided tour is done (tests of the tour delete the key
    // before the scene's first half second has passed).
    plat::Preferences::setInt(VL_Tutorials::kGeneralOverviewKey, 1);
    // The request queues are process-wide: an earlier test's requests must not wait ahead.
    RequestStack::clear();
    vallora::registerMapScene();
    h.world().screen().width = width;
    h.world().screen().height = height;
    h.world().loadScene(vallora::kMapScene);
    camera = h.world().findObjectOfType<KaltoEarthCamera>();
    // The first frame starts the scene: the camera restores its last view, the layers learn their
    // addresses. The starter tile comes a frame later.
    frame();
}

MapSceneRun::~MapSceneRun() {
    // Work still running must not land in the next test's world.
    plat::ThreadPool::shared().waitIdle();
    RequestStack::clear();
    plat::Preferences::resetForTests();
    plat::HostSettings& hosts = plat::HostSettings::shared();
    hosts.setHost(plat::HostRole::MapTileService, savedTileService_);
    hosts.setHost(plat::HostRole::Terrain, savedTerrain_);
    hosts.setHost(plat::HostRole::WorldMapTiles, savedWorldMap_);
    hosts.setHost(plat::HostRole::FilesBucket, savedFilesBucket_);
}

void MapSceneRun::frame() {
    harness.step();
    plat::ThreadPool::shared().waitIdle();
    plat::WebClient& client = plat::WebClient::shared();
    if (client.inFlight() > 0) client.waitForCompletion(std::chrono::milliseconds(20));
}

bool MapSceneRun::pumpUntilLoaded(std::chrono::milliseconds timeout) {
    VLK_MapLoadingMonitor* monitor = VLK_MapLoadingMonitor::Instance();
    if (!monitor) return false;
    bool loaded = false;
    monitor->callbackOnFinishLoading([&] { loaded = true; });
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        frame();
        // Cache writes still queued or finished work still waiting for its callback count as
        // loading too: they hold the answers' bytes.
        if (loaded && SorvinBackgroundJobsProcessor::waitingCount() == 0 &&
            SorvinBackgroundJobsCallbackCaller::doneCount() == 0)
            return true;
        if (std::chrono::steady_clock::now() >= end) {
            // Disarm: the callback refers to this frame's local.
            monitor->callbackOnFinishLoading({});
            monitor->waitForLoadingFinished = false;
            return false;
        }
    }
}

void MapSceneRun::lookAt(double lat, double lng, float altitude) {
    if (!camera) return;
    camera->setCoords(VL_Location(static_cast<float>(lat), static_cast<float>(lng), 0.f));
    camera->setZoom(altitude);
}

std::vector<TileSubDiv*> MapSceneRun::liveTiles() const {
    std::vector<TileSubDiv*> out;
    for (TileSubDiv* t : harness.world().findObjectsOfType<TileSubDiv>(true))
        if (t->isInitDone() && !t->isPooled) out.push_back(t);
    return out;
}

std::string MapSceneRun::closedHost() {
    std::string base;
    {
        LoopbackHttpServer server;
        base = server.baseUrl();
    }
    return base;
}

} // namespace vtest
