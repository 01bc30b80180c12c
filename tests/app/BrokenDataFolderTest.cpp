// The "Map" scene on a data folder it cannot use, as a damaged disk or a stray file presents it,
// with its tile hosts answering: the globe runs on, and each file-system failure is said once, not
// once a frame or once a tile.
#include "engine/camera/KaltoEarthCamera.h"
#include "platform/storage/DataFolder.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

TEST(BrokenDataFolder, EachFileSystemFailureIsLoggedOnce) {
    struct Case {
        const char* name;
        const char* fileAt; // a file where the program wants a folder
        const char* said;   // a word of the one line that says so
    };
    const Case cases[] = {
        {"the data folder is a file", "data", "data folder"},
        {"its downloads folder is a file", "data/downloaded", "downloaded"},
        {"its cache folder is a file", "data/cache", "cache"},
    };
    vtest::LoopbackTileServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::TempDataFolder folder;
        const fs::path data = folder.path() / "data";
        const fs::path blocker = folder.path() / c.fileAt;
        fs::create_directories(blocker.parent_path());
        std::ofstream(blocker) << "not a folder";
        plat::setDataFolder(data);

        vtest::LogCapture log;
        {
            vtest::SceneHarness h;
            vtest::MapSceneRun run(h, server.baseUrl());
            for (int i = 0; i < 120; ++i)
                run.frame();
            ASSERT_NE(run.camera, nullptr);
            EXPECT_FLOAT_EQ(run.camera->getZoom(), 5500000.f); // the default view
            EXPECT_GT(server.requestCount(vtest::TileClass::Imagery), 0u);
        }
        // Lines about the data folder: each one once.
        std::map<std::string, int> times;
        for (const auto& line : log.lines())
            if (line.find(data.string()) != std::string::npos) ++times[line];
        EXPECT_FALSE(times.empty());
        bool said = false;
        for (const auto& [line, n] : times) {
            EXPECT_EQ(n, 1) << line;
            said = said || line.find(c.said) != std::string::npos;
        }
        EXPECT_TRUE(said);
    }
}
