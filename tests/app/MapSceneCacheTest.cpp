// The "Map" scene's image cache, as users run it: tiles downloaded in one run are written to the
// data folder's "cache/" and shown from it in the next run with the host gone; a cache file that
// cannot be read is a failed request, answered once.
#include "app/VL_LogService.h"
#include "engine/imagery/ImageryDisplay.h"
#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/providers/ImageryProvider.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/render/Texture.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/tiles/LoopbackTileServer.h"
#include "tests/support/tiles/TileImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using VL_HTTPRequestUtils::VL_HTTPRequestProcessor;

std::set<std::string> cacheFiles(const fs::path& data) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data / "cache", ec))
        if (e.is_regular_file()) out.insert(e.path().filename().string());
    return out;
}

// What the live tiles show: per tile, whether its own picture carries its tile's colours (JPEG,
// so within a few units), or is the error image (anything else).
struct Shown {
    int ownColours = 0, other = 0;
    std::vector<std::string> wrong;
};

Shown shownTiles(const vtest::MapSceneRun& run) {
    Shown s;
    for (TileSubDiv* t : run.liveTiles()) {
        ImageryDisplay* d = t->tileInfo ? t->tileInfo->imageryDisplay : nullptr;
        if (!d || !d->ownsMainTexture()) continue;
        const std::shared_ptr<plat::Texture> tex = d->mainTexture();
        const plat::Color c = tex->getPixel(tex->width() / 4, tex->height() / 4);
        const GoogleTile& id = *t->tileCoord;
        const vtest::TileColour want = vtest::tileColour(id, 0);
        auto near = [](float got, int expected, int slack) {
            return std::abs(got * 255.f - static_cast<float>(expected)) <= static_cast<float>(slack);
        };
        // The blue channel holds 8 z + the quarter; any quarter will do here.
        if (tex->width() == 256 && near(c.r, want.r, 6) && near(c.g, want.g, 6) &&
            c.b * 255.f >= static_cast<float>(want.b) - 6.f &&
            c.b * 255.f <= static_cast<float>(want.b) + 9.f)
            ++s.ownColours;
        else {
            ++s.other;
            s.wrong.push_back(id.ToString());
        }
    }
    return s;
}

// A cache file's name in the folder of the data folder in use.
fs::path cachePathOf(const std::string& url) {
    return VL_HTTPRequestProcessor::Instance()->getCachePath(url);
}

TEST(MapSceneCache, TilesAreCachedAndShownFromTheCacheWithTheHostGone) {
    vtest::TempDataFolder data;
    vtest::LoopbackTileServer server;
    std::size_t imageryServed = 0, terrainServed = 0;
    int firstRunTiles = 0;
    {
        vtest::SceneHarness h;
        vtest::MapSceneRun run(h, server.baseUrl());
        ASSERT_TRUE(run.pumpUntilLoaded());
        imageryServed = server.requestCount(vtest::TileClass::Imagery);
        terrainServed = server.requestCount(vtest::TileClass::Terrain);
        const Shown shown = shownTiles(run);
        firstRunTiles = shown.ownColours;
        EXPECT_GT(shown.ownColours, 16);
        EXPECT_EQ(shown.other, 0) << ::testing::PrintToString(shown.wrong);
    }
    ASSERT_GT(imageryServed, 16u);
    // Every image answer is in the cache: the imagery and the terrain (served as "image/tiff").
    EXPECT_EQ(cacheFiles(data.path()).size(), imageryServed + terrainServed);

    // The second run finds the host gone (the cache is keyed by the whole URL, host included): every
    // tile comes from the cache.
    server.stop();
    vtest::LogCapture log;
    vtest::SceneHarness h;
    vtest::MapSceneRun run(h, server.baseUrl());
    ASSERT_TRUE(run.pumpUntilLoaded());
    const Shown shown = shownTiles(run);
    EXPECT_EQ(shown.ownColours, firstRunTiles);
    EXPECT_EQ(shown.other, 0) << ::testing::PrintToString(shown.wrong);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
    EXPECT_EQ(RequestProcessor::Instance()->runningImageRequest, 0);
    EXPECT_EQ(RequestProcessor::Instance()->runningTerrainRequest, 0);
}

// A cache file that cannot be read (larger than the reader takes) and an empty one: each request is
// answered once, as a failure (the tile shows the error image); the empty file is dropped so that
// the next run downloads the tile again.
TEST(MapSceneCache, ACacheFileThatCannotBeReadIsAFailedRequestAnsweredOnce) {
    vtest::TempDataFolder data;
    vtest::LogCapture log;
    vtest::SceneHarness h;
    vtest::MapSceneRun run(h, vtest::MapSceneRun::closedHost());
    ImageryProvider* layer = KaltoImageryProviderSwitcher::registered()->currentProvider.get();
    ASSERT_NE(layer, nullptr);
    const std::string unreadable = layer->getTileDataUrl(GoogleTile(0, 0, 1));
    const std::string empty = layer->getTileDataUrl(GoogleTile(1, 0, 1));
    fs::create_directories(data.path() / "cache");
    {
        std::ofstream(cachePathOf(unreadable), std::ios::binary) << "x";
        fs::resize_file(cachePathOf(unreadable), (std::uintmax_t(1) << 30) + 1); // sparse
        std::ofstream(cachePathOf(empty), std::ios::binary).flush();
    }
    ASSERT_TRUE(run.pumpUntilLoaded());
    EXPECT_EQ(RequestProcessor::Instance()->runningImageRequest, 0) << "every request answered once";
    EXPECT_EQ(RequestProcessor::Instance()->runningTerrainRequest, 0);
    const std::string logs = VL_LogService::Instance()->getLogs();
    for (const std::string& url : {unreadable, empty}) {
        std::size_t lines = 0;
        for (std::size_t at = logs.find(url); at != std::string::npos; at = logs.find(url, at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << url << "\n" << logs;
        const std::size_t at = logs.find(url);
        if (at == std::string::npos) continue;
        const std::size_t lineStart = logs.rfind('\n', at);
        const std::string line = logs.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                                             at - (lineStart == std::string::npos ? 0 : lineStart + 1));
        EXPECT_EQ(line.rfind("0 - VL_HTTPRequest Cache read failed: ", 0), 0u) << line;
    }
    for (TileSubDiv* t : run.liveTiles())
        if (t->tileCoord->z == 1 && t->tileCoord->y == 0) {
            ImageryDisplay* d = t->tileInfo->imageryDisplay;
            ASSERT_TRUE(d->ownsMainTexture()) << t->tileCoord->ToString();
            EXPECT_EQ(d->mainTexture()->width(), 8) << "the scene's error image";
        }
    EXPECT_TRUE(fs::exists(cachePathOf(unreadable)));
    EXPECT_FALSE(fs::exists(cachePathOf(empty)));
}

} // namespace
