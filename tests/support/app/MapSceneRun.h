#pragma once
// The "Map" scene as the program builds it, loaded into a test's world with its tile hosts (the map
// tile service, the terrain server and the world-map vector tiles) pointed at a loopback tile server (and the
// remote settings' files bucket at a closed port), or at a closed port when the test wants the hosts gone.
// The stored preferences and the tile queues start empty (but for the guided tour's key: the tour
// is done); the hosts come back when the run ends.
//
// Frames wait for the workers and the network in between, as a real frame (far longer than a test
// frame) would. The constructor runs the scene's first frame, after which the camera may be moved;
// no tile has asked for anything yet.
#include "platform/net/HostSettings.h"
#include "tests/support/SceneHarness.h"

#include <chrono>
#include <string>
#include <vector>

class KaltoEarthCamera;
class TileSubDiv;

namespace vtest {

class MapSceneRun {
public:
    // `tileHost`: "http://127.0.0.1:PORT" of a tile server.
    MapSceneRun(SceneHarness& h, const std::string& tileHost, int width = 640, int height = 480);
    ~MapSceneRun();
    MapSceneRun(const MapSceneRun&) = delete;
    MapSceneRun& operator=(const MapSceneRun&) = delete;

    SceneHarness& harness;
    KaltoEarthCamera* camera = nullptr;

    // One frame, then the wait for the workers and the network.
    void frame();
    // Frames until the scene's map-loading monitor reports that nothing is left to load (as
    // --until-loaded waits), and the pool has no cache work left; false on timeout.
    bool pumpUntilLoaded(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Moves the view centre to (lat, lng) with the camera `altitude` metres above the ground.
    void lookAt(double lat, double lng, float altitude);

    // Tile nodes in use (not pooled).
    std::vector<TileSubDiv*> liveTiles() const;

    // An address where nothing listens (a port just closed).
    static std::string closedHost();

private:
    plat::HostAddress savedTileService_, savedTerrain_, savedWorldMap_, savedFilesBucket_;
};

} // namespace vtest
