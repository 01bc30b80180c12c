/*
 * Builds a fixture that keeps program state shared across the process from leaking between tests.
 * The constructor registers the scenes, swaps in the recording analytics and the closed hosts,
 * then calls newRun() for the first world. Tests reach that world through world() and shows(), and
 * may call newRun() again mid-test. The destructor drops the world first, then undoes the swaps.
 */
#pragma once
// The program's scenes in a test's world, with every host of the globe at a closed port, the stored
// preferences empty and the analytics recorded. newRun() is a new start of the program.
#include "app/scenes/LaunchScene.h"
#include "platform/net/HostSettings.h"
#include "platform/services/Analytics.h"
#include "platform/storage/Preferences.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vtest {

class ProgramScenes : public ::testing::Test {
protected:
    TempDataFolder data;
    std::optional<SceneHarness> h;
    std::shared_ptr<plat::RecordingAnalytics> analytics = std::make_shared<plat::RecordingAnalytics>();

    ProgramScenes() {
        vallora::registerProgramScenes();
        plat::setAnalytics(analytics);
        plat::HostSettings& hosts = plat::HostSettings::shared();
        for (plat::HostRole role : {plat::HostRole::MapTileService, plat::HostRole::Terrain,
                                    plat::HostRole::WorldMapTiles, plat::HostRole::FilesBucket}) {
            // The old address is saved before it is overwritten, since the destructor restores
            // from this list.
            saved_.emplace_back(role, hosts.host(role));
            hosts.setHost(role, MapSceneRun::closedHost());
        }
        newRun();
    }
    ~ProgramScenes() override {
        h.reset();
        plat::Preferences::resetForTests();
        plat::setAnalytics(nullptr);
        for (auto& [role, host] : saved_)
            plat::HostSettings::shared().setHost(role, host);
    }
    plat::World& world() { return h->world(); }
    void newRun() {
        // The old world goes before the preferences are reset, so nothing it stores while ending
        // reaches the new run.
        h.reset();
        plat::Preferences::resetForTests();
        h.emplace();
        h->world().screen().width = 800;
        h->world().screen().height = 600;
    }
    bool shows(const char* scene) { return world().findScene(scene) != nullptr; }

private:
    std::vector<std::pair<plat::HostRole, plat::HostAddress>> saved_;
};

} // namespace vtest
