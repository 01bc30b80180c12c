// An offline area whose imagery files are small but claim huge pictures (1-bit PNGs, JPEG frame
// headers, a PNG chunk of 2 GiB), loaded through the real "Map" scene: every such tile is refused
// from its header, shows the error image, logs one line, and memory stays bounded.
#include "app/VLK_MapLoadingMonitor.h"
#include "app/scenes/MapLayers.h"
#include "app/scenes/MapScene.h"
#include "engine/imagery/ImageryDisplay.h"
#include "engine/imagery/KaltoImageryProcessor.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/ThreadPool.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/WebClient.h"
#include "platform/render/Texture.h"
#include "platform/storage/Files.h"
#include "platform/storage/Preferences.h"
#include "tests/support/HostileImages.h"
#include "tests/support/PeakResident.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the old decoding path allocated for one of these tiles at the least (a 4096 x 4096 RGBA
// picture); the whole load must stay well below a handful of them.
constexpr std::int64_t kOneHostilePicture = std::int64_t{4096} * 4096 * 4;

std::vector<vtest::ImageBytes> hostileFiles() {
    const vtest::ImageBytes jpeg = plat::encodeJpeg(plat::Image(16, 16, plat::PixelFormat::RGB8)).value();
    return {
        vtest::oneBitPng(4096, 4096),          vtest::oneBitPng(8192, 8192),
        vtest::withJpegSize(jpeg, 4096, 4096), vtest::withJpegSize(jpeg, 8192, 8192),
        vtest::pngWithLongTextChunk(),
    };
}

// Every slot of zooms 0..maxZoom, in the layout the offline lookup reads, holds one of the files.
int writeHostileArea(const fs::path& data, int maxZoom) {
    const fs::path layer = data / "downloaded" / "Hostile area" / vallora::kSampleLayerProviderId;
    const std::vector<vtest::ImageBytes> files = hostileFiles();
    int slots = 0;
    for (int z = 0; z <= maxZoom; ++z)
        for (int x = 0; x < (1 << z); ++x)
            for (int y = 0; y < (1 << z); ++y) {
                const fs::path file = layer / std::to_string(z) / std::to_string(x) /
                                      (std::to_string(y) + "." + vallora::kSampleLayerExtension);
                const auto& bytes = files[static_cast<std::size_t>(x + y + z) % files.size()];
                EXPECT_THAT(plat::writeFileAtomic(file, bytes), vtest::IsOk()) << file;
                ++slots;
            }
    return slots;
}

// The tile file a log line names, or empty.
std::string tileFileIn(const std::string& line) {
    const std::size_t at = line.find("/downloaded/");
    if (at == std::string::npos) return {};
    const std::size_t start = line.rfind("file://", at);
    const std::size_t end = line.find(": ", at);
    if (start == std::string::npos || end == std::string::npos) return {};
    return line.substr(start + 7, end - start - 7);
}

TEST(HostileOfflineArea, TilesClaimingHugePicturesShowTheErrorImageInBoundedMemory) {
    vtest::TempDataFolder data;
    // The first view of the globe reaches zoom 5; deeper tiles are never asked for.
    const int slots = writeHostileArea(data.path(), 5);
    ASSERT_EQ(slots, 1365);
    plat::Preferences::resetForTests();
    RequestStack::clear();
    {
        vtest::SceneHarness h;
        vallora::registerMapScene();
        h.world().screen().width = 640;
        h.world().screen().height = 480;
        vtest::LogCapture log;
        const bool peakReset = vtest::resetPeakResident();
        const std::int64_t before = vtest::peakResidentBytes();
        h.world().loadScene(vallora::kMapScene);
        // The frames step a manual clock much faster than a loaded machine reads the files: with
        // the transport's clock standing still no tile times out before its file was tried, which
        // is what this test is about.
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance()->setClock([] { return 0.f; });
        bool loaded = false;
        VLK_MapLoadingMonitor::Instance()->callbackOnFinishLoading([&] { loaded = true; });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!loaded && std::chrono::steady_clock::now() < end) {
            h.step();
            plat::ThreadPool::shared().waitIdle();
            plat::WebClient::shared().waitForCompletion(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(loaded);
        // "Loaded" can come in the frame that splits more tiles; their requests are still out and
        // they show their parent's picture until their own answer (and its log line) comes.
        const auto shownTilesAnswered = [&h] {
            for (TileSubDiv* t : h.world().findObjectsOfType<TileSubDiv>(true)) {
                if (!t->isInitDone() || t->isPooled) continue;
                const ImageryDisplay* d = t->tileInfo->imageryDisplay;
                if (d->request && !d->request->requestDone && !d->request->requestFailed) return false;
            }
            return true;
        };
        while (!shownTilesAnswered() && std::chrono::steady_clock::now() < end) {
            h.step();
            plat::ThreadPool::shared().waitIdle();
            plat::WebClient::shared().waitForCompletion(std::chrono::milliseconds(5));
        }
        const std::int64_t growth = vtest::peakResidentBytes() - before;

        // One line per tile tried, naming its file; nothing else went wrong.
        std::map<std::string, int> linesPerFile;
        for (const std::string& line : log.lines()) {
            const std::string file = tileFileIn(line);
            if (file.empty()) {
                EXPECT_EQ(line.find("Cannot"), std::string::npos) << line;
                continue;
            }
            EXPECT_NE(line.find("Cannot decode"), std::string::npos) << line;
            ++linesPerFile[file];
        }
        std::cerr << "peak growth " << growth / 1048576 << " MiB, " << linesPerFile.size() << " tiles\n";
        for (const auto& [file, n] : linesPerFile)
            EXPECT_EQ(n, 1) << file;

        const std::shared_ptr<plat::Texture> errorImage = KaltoImageryProcessor::registered()->errorImage;
        int shown = 0;
        for (TileSubDiv* t : h.world().findObjectsOfType<TileSubDiv>(true)) {
            if (!t->isInitDone() || t->isPooled) continue;
            ImageryDisplay* d = t->tileInfo->imageryDisplay;
            SCOPED_TRACE(t->tileCoord->ToString());
            ASSERT_NE(d->request, nullptr);
            EXPECT_EQ(d->request->dataSource, KaltoDataSource::local);
            ASSERT_TRUE(d->ownsMainTexture());
            const std::shared_ptr<plat::Texture> tex = d->mainTexture();
            EXPECT_NE(tex, errorImage) << "a copy of its own";
            EXPECT_EQ(tex->width(), errorImage->width());
            EXPECT_EQ(tex->getPixel(0, 0), errorImage->getPixel(0, 0));
            EXPECT_FALSE(d->request->timedOut) << d->request->url;
            EXPECT_EQ(linesPerFile.count(d->request->url.substr(7)), 1u) << d->request->url;
            ++shown;
        }
        EXPECT_GE(shown, 16);
        EXPECT_GE(static_cast<int>(linesPerFile.size()), shown);
        // Each tile tried used to cost at least one 64 MiB picture; now none is allocated.
        EXPECT_LT(growth, 3 * kOneHostilePicture) << growth / (1 << 20) << " MiB for " << linesPerFile.size()
                                                  << " tiles tried; peak reset: " << peakReset;
    }
    RequestStack::clear();
    plat::Preferences::resetForTests();
}

} // namespace
