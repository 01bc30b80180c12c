// Developer aids beside the terrain: the duplicate tile-id detector and the elevation grid download
// (through the real transport against a loopback server).
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/net/VL_WebRequestBackend.h"
#include "engine/terrain/DownloadBingElevationData.h"
#include "engine/terrain/KaltoDebugCache.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileUtils.h"
#include "platform/core/ThreadPool.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "platform/storage/Files.h"
#include "platform/text/NumberText.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/net/LoopbackHttpServer.h"
#include "tests/support/net/Pump.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace std::chrono_literals;

namespace {

// Every call makes a new GoogleTile, so two tiles with equal numbers share no pointer and a repeat
// can be found only by value.
plat::SceneObject* tileObject(int x, int y, int z) {
    plat::SceneObject* o = plat::SceneObject::create("Tile");
    o->addComponent<KaltoTileInfo>()->tileCoord = std::make_shared<GoogleTile>(x, y, z);
    return o;
}

TEST(DebugCache, LogsRepeatsWithTheFrameAndSkipsTheZoomZeroTile) {
    vtest::SceneHarness h;
    auto* tester = plat::SceneObject::create("Tester")->addComponent<DebugCacheTest>();
    // Two frames pass first, which is why the first message below carries frame 2.
    h.step(2);
    std::vector<std::pair<plat::LogLevel, std::string>> log;
    // The sink writes into the local log by reference, so the previous sink must be back before
    // this function ends.
    plat::LogSink previous =
        plat::setLogSink([&](plat::LogLevel l, std::string_view t) { log.emplace_back(l, std::string(t)); });
    // The zoom 0 tile is given twice, yet it is neither logged nor stored.
    tester->cacheTest(*tileObject(0, 0, 0));
    tester->cacheTest(*tileObject(0, 0, 0));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(KaltoDebugCache::Instance()->cacheArray.empty());
    tester->cacheTest(*tileObject(3, 4, 5));
    h.step();
    tester->cacheTest(*tileObject(3, 4, 5)); // another id object with the same numbers
    tester->cacheTest(*tileObject(4, 3, 5));
    plat::setLogSink(previous);
    using L = plat::LogLevel;
    // The first sight of an id is logged as information, a repeat as an error. 4 3 5 counts as new
    // although it has the same digits as 3 4 5.
    const std::vector<std::pair<plat::LogLevel, std::string>> want{
        {L::Info, "3 4 5 Frame: 2"}, {L::Error, "3 4 5 Frame: 3"}, {L::Info, "4 3 5 Frame: 3"}};
    EXPECT_EQ(log, want);
    // Three calls leave two entries, as a repeat is not stored again.
    EXPECT_EQ(KaltoDebugCache::Instance()->cacheArray.size(), 2u);
}

// Sample i has the height 1000 + i, so a height tells its own index. A count of 2 gives the list
// 1000,1001.
std::string elevationAnswer(int count) {
    std::string s = R"({"resourceSets":[{"resources":[{"elevations":[)";
    for (int i = 0; i < count; ++i)
        s += (i ? "," : "") + std::to_string(1000 + i);
    return s + "]}]}]}";
}

TEST(ElevationDownload, ParsesExactlyTheGridOrFails) {
    // 1024 is the full grid of 32 x 32 samples; the last one, index 1023, must read 2023.
    auto ok = DownloadBingElevationData::parseElevations(elevationAnswer(1024));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->size(), 1024u);
    EXPECT_EQ((*ok)[1023], 2023.0);
    // One sample too few, one too many, cut-off JSON, an empty resource list, a wrong root type
    // and text in place of a number must each give no result.
    for (const std::string& bad :
         {elevationAnswer(1023), elevationAnswer(1025), std::string("{"),
          std::string(R"({"resourceSets":[]})"), std::string("[1,2]"),
          std::string(R"({"resourceSets":[{"resources":[{"elevations":["x"]}]}]})")}) {
        EXPECT_FALSE(DownloadBingElevationData::parseElevations(bad)) << bad.substr(0, 60);
    }
}

TEST(ElevationDownload, WritesOneLinePerSampleUnderTheDataFolder) {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    plat::ThreadPool pool{1};
    vtest::LoopbackHttpServer server;
    auto client = std::make_unique<plat::WebClient>();
    auto* jobs = plat::SceneObject::create("Jobs");
    jobs->addComponent<SorvinBackgroundJobsProcessor>()->setThreadPool(&pool);
    jobs->addComponent<SorvinBackgroundJobsCallbackCaller>();
    VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance()->setBackend(
        std::make_shared<VL_HTTPRequestUtils::VL_WebRequestBackend>(*client));
    plat::HostSettings& settings = plat::HostSettings::shared();
    // The settings are shared by the whole process, so host and key are kept here and put back at
    // the end. Later tests would otherwise call a server that is gone.
    const plat::HostAddress savedHost = settings.host(plat::HostRole::AerialRest);
    const std::string savedKey = settings.value(plat::SettingKey::AerialImageryKey);
    ASSERT_TRUE(settings.setHost(plat::HostRole::AerialRest, server.baseUrl()));
    settings.setValue(plat::SettingKey::AerialImageryKey, "s3cr3t-key");
    vtest::HttpReply answer;
    answer.body = elevationAnswer(1024);
    answer.contentType = "application/json";
    server.route("GET", "/REST/v1/Elevation/Bounds", answer);

    // Capturing starts before the tool exists, so that its first messages are searched too.
    vtest::LogCapture log;
    auto* tool = plat::SceneObject::create("Download")->addComponent<DownloadBingElevationData>();
    tool->targetTile = GoogleTile(33, 22, 6);
    // Frames run until the tool reports one finished download or 10 seconds pass. Between frames
    // the client and the worker pool get time to complete, as their results are picked up on later
    // frames.
    ASSERT_TRUE(vtest::pumpFrames(
        h, [&] { return tool->finished == 1; },
        [&](std::chrono::milliseconds d) {
            client->waitForCompletion(d);
            pool.waitIdle();
        },
        10s));
    // The whole grid comes in a single request.
    ASSERT_EQ(server.requests().size(), 1u);
    const vtest::HttpRequestRecord req = server.requests().front();
    EXPECT_EQ(req.param("rows"), "32");
    EXPECT_EQ(req.param("cols"), "32");
    EXPECT_EQ(req.param("heights"), "sealevel");
    EXPECT_EQ(req.param("key"), "s3cr3t-key");
    const TileBounds b = TileUtils::getGoogleTileBounds(GoogleTile(33, 22, 6));
    // The order is south, west, north, east. Both sides use doubleText, so the texts can be
    // compared exactly.
    EXPECT_EQ(req.param("bounds"), plat::doubleText(b.southLat) + "," + plat::doubleText(b.westLong) + "," +
                                       plat::doubleText(b.northLat) + "," + plat::doubleText(b.eastLong));

    const auto file = folder.path() / "BingDownload" / "33_22_6.xyz";
    auto text = plat::readTextFile(file);
    ASSERT_TRUE(text) << text.error().message;
    std::istringstream in(*text);
    std::vector<std::string> lines;
    // A newline at the end of the file adds no empty line here, so the count below is the number
    // of samples.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1024u);
    // A line is latitude, longitude, height, and the first sample lies on the south-west corner.
    EXPECT_EQ(lines[0], plat::doubleText(b.southLat) + "," + plat::doubleText(b.westLong) + ",1000");
    // Sample 33 is row 1, column 1.
    const double dLat = (b.northLat - b.southLat) / 31, dLon = (b.eastLong - b.westLong) / 31;
    // 32 samples a side have 31 gaps, so the outer samples lie on the tile edges. Index 33 is 1 *
    // 32 + 1, one step north and one east, with height 1000 + 33.
    EXPECT_EQ(lines[33],
              plat::doubleText(b.southLat + dLat) + "," + plat::doubleText(b.westLong + dLon) + ",1033");
    EXPECT_TRUE(log.contains(file.string()));
    EXPECT_TRUE(log.contains("done"));
    // The request carries the key, but no captured log line may show it.
    for (const std::string& l : log.lines())
        EXPECT_EQ(l.find("s3cr3t-key"), std::string::npos) << l;
    settings.setHost(plat::HostRole::AerialRest, savedHost);
    settings.setValue(plat::SettingKey::AerialImageryKey, savedKey);
    // The client ends while the server it talked to still runs.
    client.reset();
}

} // namespace
