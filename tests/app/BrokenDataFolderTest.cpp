// The "Map" scene on a data folder it cannot use, as a damaged disk or a stray file presents it:
// the globe runs on its defaults, and each failure is said once, not once a frame.
#include "app/scenes/MapScene.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "platform/core/ThreadPool.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

TEST(BrokenDataFolder, EachFailureIsLoggedOnceNotPerFrame) {
    struct Case {
        const char* name;
        const char* fileAt; // a file where the program wants a folder
        const char* said;   // a word of the one line that says so
    };
    const Case cases[] = {
        {"the data folder is a file", "data", "data folder"},
        {"its downloads folder is a file", "data/downloaded", "downloaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::TempDataFolder folder;
        const fs::path blocker = folder.path() / c.fileAt;
        fs::create_directories(blocker.parent_path());
        std::ofstream(blocker) << "not a folder";
        plat::setDataFolder(folder.path() / "data");
        plat::Preferences::resetForTests();

        vtest::LogCapture log;
        {
            vtest::SceneHarness h;
            vallora::registerMapScene();
            h.world().screen().width = 640;
            h.world().screen().height = 480;
            h.world().loadScene(vallora::kMapScene);
            for (int i = 0; i < 120; ++i) {
                h.step();
                plat::ThreadPool::shared().waitIdle();
            }
            // The view is the default one; the scene did not give up.
            auto* camera = h.world().findObjectOfType<KaltoEarthCamera>();
            ASSERT_NE(camera, nullptr);
            EXPECT_FLOAT_EQ(camera->getZoom(), 5500000.f);
        }
        std::map<std::string, int> times;
        for (const auto& line : log.lines())
            ++times[line];
        bool said = false;
        for (const auto& [line, n] : times) {
            EXPECT_EQ(n, 1) << line;
            said = said || line.find(c.said) != std::string::npos;
        }
        EXPECT_TRUE(said);
        plat::Preferences::resetForTests();
    }
}
