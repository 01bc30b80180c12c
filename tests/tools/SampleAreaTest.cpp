// The generated sample area: the offline layout the globe reads, imagery reprojected to Web
// Mercator, terrain tiles that agree along their edges, and the map scene showing the area with
// no network.
#include "tools/sample-area/SampleArea.h"

#include "app/VLK_MapLoadingMonitor.h"
#include "app/scenes/MapLayers.h"
#include "app/scenes/MapScene.h"
#include "app/scenes/TrackRecording.h"
#include "engine/imagery/ImageryDisplay.h"
#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "engine/providers/ImageryProvider.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/KaltoLocalMapDataService.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileSubDiv.h"
#include "engine/tiles/TileUtils.h"
#include "platform/core/ThreadPool.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/WebClient.h"
#include "platform/storage/Files.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Text.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <numbers>

namespace {

namespace fs = std::filesystem;
using namespace vallora::sample;

// A world picture whose colour tells the place: red grows with longitude, green with latitude.
fs::path writeWorld(const fs::path& dir) {
    // One pixel per degree with row 0 in the north: column x starts at longitude x - 180, so a
    // test can compute the colour it should find at a place.
    plat::Image img(360, 180, plat::PixelFormat::RGB8);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            std::uint8_t* p = img.row(y) + static_cast<std::size_t>(x) * 3;
            // Integer division over the full width and height makes the range reach 255 exactly:
            // column 180 gives 180 * 255 / 359 = 127, row 0 gives green 255 and row 179 gives
            // green 0.
            p[0] = static_cast<std::uint8_t>(x * 255 / 359);
            p[1] = static_cast<std::uint8_t>((179 - y) * 255 / 179);
            p[2] = 40;
        }
    const fs::path file = dir / "world.png";
    const auto png = plat::encodePng(img);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before its path is returned.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    return file;
}

// Options for a quick run: imagery for the whole world at zooms 0 to 2 and for the relief box
// alone at zoom 9, and terrain at zooms 9 and 10. A tier without a box covers the whole world.
AreaOptions smallArea(const fs::path& data) {
    AreaOptions o = defaultOptions(data);
    o.worldImage = writeWorld(data);
    o.layerExtension = "png"; // exact colours
    o.imagery = {Tier{0, 2, std::nullopt}, Tier{9, 9, o.reliefBox}};
    o.terrain = {Tier{9, 10, o.reliefBox}};
    return o;
}

// Converts whatever format the decoder returns to RGBA8, so the colour checks read one layout. The
// checks are EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
plat::Image readTile(const fs::path& file) {
    auto bytes = plat::readFile(file);
    EXPECT_TRUE(bytes) << file;
    auto decoded = plat::decodeImage(*bytes);
    EXPECT_TRUE(decoded) << decoded.error().message;
    return plat::toRGBA8(*decoded);
}

// Generates an area, checks the files on disk, then asks the engine's own local lookup for two of
// them, so a change of folder layout on either side shows up here.
TEST(SampleArea, WritesTheOfflineLayoutTheGlobeLooksUp) {
    vtest::TempDataFolder data;
    const AreaOptions o = smallArea(data.path());
    const auto r = generateSampleArea(o);
    ASSERT_TRUE(r.ok()) << r.error().message;
    // The whole world takes 4^z tiles at zoom z, hence 1 + 4 + 16 for zooms 0 to 2; zoom 9 adds
    // only the tiles that cover the relief box.
    EXPECT_EQ(r->imageryTiles, 1 + 4 + 16 + static_cast<int>(tilesCovering(o.reliefBox, 9).size()));
    EXPECT_EQ(areaFolder(o).filename(), "Sample area (generated)");
    // Tile folders are zoom, then x, with y as the file name: this one is x 3, y 1 at zoom 2.
    EXPECT_TRUE(fs::is_regular_file(areaFolder(o) / "satellite" / "2" / "3" / "1.png"));
    // The same options lead to the same folder, so this second call finds the finished area and
    // reports it as skipped.
    EXPECT_TRUE(generateSampleArea(o)->skipped) << "an existing area is kept";
    for (const auto& e : fs::directory_iterator(data.path()))
        EXPECT_FALSE(e.path().filename().string().starts_with(".sample-area"))
            << "no half-written folder stays";

    // The offline lookup finds them for the sample's layer and for terrain.
    vtest::SceneHarness h;
    // The lookup call below names no layer, so the scene first gets a MultiDataProvider whose
    // imagery provider is the first of the layers the app builds.
    auto* layer = plat::SceneObject::create("Provider")->addComponent<MultiDataProvider>();
    std::vector<ImageryProvider*> layers = vallora::buildImageryLayers(*plat::SceneObject::create("Layers"));
    layer->imageryProvider = layers.front();
    std::string path;
    // The provider's extension must match the files written, and smallArea writes png.
    layers.front()->fileExtension = o.layerExtension;
    EXPECT_TRUE(KaltoLocalMapDataService::Instance()->isDataAvailableInLocal(GoogleTile(1, 1, 2),
                                                                             DataRequestType::image, path));
    // The relief box decides which tiles exist at this zoom, so the test takes one from the same
    // covering list instead of writing fixed coordinates that would break when the box moves.
    const GoogleTile terrainTile = tilesCovering(o.reliefBox, 10).front();
    EXPECT_TRUE(KaltoLocalMapDataService::Instance()->isDataAvailableInLocal(terrainTile,
                                                                             DataRequestType::terrain, path));
    // The lookup hands back the file it found through path. Terrain keeps the .tif suffix whatever
    // extension the imagery layer has.
    EXPECT_EQ(fs::path(path), areaFolder(o) / "terrain" / "10" / std::to_string(terrainTile.x) /
                                  (std::to_string(terrainTile.y) + ".tif"));
}

TEST(SampleArea, ImageryIsTheWorldPictureInWebMercator) {
    vtest::TempDataFolder data;
    const AreaOptions o = smallArea(data.path());
    ASSERT_TRUE(generateSampleArea(o).ok());
    // Tile 2/1/1 spans 90 W..0 and 66.51 N..0: the pixel centres give longitude and, through the
    // Mercator rows, latitude.
    const plat::Image img = readTile(areaFolder(o) / "satellite" / "2" / "1" / "1.png");
    ASSERT_EQ(img.width, 256);
    for (int py : {10, 128, 240})
        for (int px : {12, 200}) {
            // Half a pixel is added to reach the pixel's centre: px 12 gives -90 + 12.5 / 256 * 90
            // = -85.6 degrees, where red should be about 67.
            const double lon = -90.0 + (px + 0.5) / 256.0 * 90.0;
            // Zoom 2 is 1024 pixels high and tile row 1 starts at pixel 256. For py 128 the
            // inverse Mercator formula gives about 40.8 N, or green 185; a picture merely
            // stretched between the tile's edges would show 33.3 N, or green 175, and fail.
            const double lat =
                std::atan(std::sinh(std::numbers::pi * (1 - 2 * (256.0 + py + 0.5) / 1024.0))) * 180 /
                std::numbers::pi;
            const std::uint32_t rgba = img.rgbaAt(px, py);
            // rgbaAt packs red into the highest byte and green into the next.
            const double red = (rgba >> 24) & 0xFF, green = (rgba >> 16) & 0xFF;
            // One source pixel is a whole degree, which is 0.7 levels of red and 1.4 of green, and
            // each colour is rounded down when the picture is made; the tolerance of 3 leaves room
            // for both and for resampling.
            EXPECT_NEAR(red, (lon + 180.0) / 360.0 * 255, 3.0) << px << "," << py;
            EXPECT_NEAR(green, (lat + 90.0) / 180.0 * 255, 3.0) << px << "," << py;
        }
}

TEST(SampleArea, TerrainTilesAreFloatGridsThatShareTheirEdges) {
    vtest::TempDataFolder data;
    const AreaOptions o = smallArea(data.path());
    ASSERT_TRUE(generateSampleArea(o).ok());
    const std::vector<GoogleTile> tiles = tilesCovering(o.reliefBox, 10);
    float highest = 0;
    int pairs = 0;
    for (const GoogleTile& t : tiles) {
        auto bytes = plat::readFile(areaFolder(o) / "terrain" / "10" / std::to_string(t.x) /
                                    (std::to_string(t.y) + ".tif"));
        ASSERT_TRUE(bytes);
        auto grid = plat::decodeTiffFloat(*bytes);
        ASSERT_TRUE(grid) << grid.error().message;
        // 65 samples span 64 cells, so columns 0 and 64 both lie on the tile's borders and the
        // border samples are stored in both neighbours.
        ASSERT_EQ(grid->width, 65);
        ASSERT_EQ(grid->height, 65);
        for (int r = 0; r < 65; ++r)
            for (int c = 0; c < 65; ++c)
                highest = std::max(highest, grid->floatAt(c, r));
        // The east neighbour's west column is this tile's east column.
        const GoogleTile east(t.x + 1, t.y, t.z);
        auto eastBytes = plat::readFile(areaFolder(o) / "terrain" / "10" / std::to_string(east.x) /
                                        (std::to_string(east.y) + ".tif"));
        // Tiles at the east end of the covered area have no neighbour on disk, so there is no edge
        // to compare.
        if (!eastBytes) continue;
        auto eastGrid = plat::decodeTiffFloat(*eastBytes);
        ASSERT_TRUE(eastGrid);
        // Equality is exact on purpose: neighbouring meshes are built from separate files, and
        // even a small difference in height would leave a gap between them.
        for (int r = 0; r < 65; ++r)
            ASSERT_EQ(grid->floatAt(64, r), eastGrid->floatAt(0, r)) << t.ToString() << " row " << r;
        ++pairs;
    }
    // Shows that the edge comparison ran at least once, since a neighbour that cannot be read is
    // skipped without a failure.
    EXPECT_GT(pairs, 0);
    EXPECT_GT(highest, 3000.f) << "mountains";
    EXPECT_LT(highest, 6000.f);
    // Flat outside the box, so the area meets the bare globe around it without a step.
    EXPECT_EQ(reliefHeight(o.reliefBox.south, 6.9, o.reliefBox), 0.f);
    // The check above takes a point on the south border itself, and this one a point 0.01 degree
    // past the east border; both must be exactly zero.
    EXPECT_EQ(reliefHeight(45.9, o.reliefBox.east + 0.01, o.reliefBox), 0.f);
    EXPECT_GT(reliefHeight(45.83, 6.86, o.reliefBox), 3000.f);
}

// The recorded demo walk must lie on the generated ground (the track preview only keeps the terrain
// within a sphere around the track) and where the imagery reaches the preview's zooms.
TEST(SampleArea, TheDemoWalkKeepsToTheGeneratedGround) {
    // No area is generated here: the test only reads the relief box from the options and calls the
    // height function directly.
    const AreaOptions o = defaultOptions("unused");
    const std::vector<plat::SimFix> walk = vallora::sampleAreaWalk(0);
    // Also keeps the loop below from passing on an empty walk.
    ASSERT_GT(walk.size(), 900u);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const plat::SimFix& f = walk[i];
        // A fix outside either box ends the test at once, while a wrong altitude is only recorded,
        // so one run lists all the fixes that leave the ground.
        ASSERT_TRUE(kDemoWalkBox.contains(f.lat, f.lng)) << i;
        ASSERT_TRUE(o.reliefBox.contains(f.lat, f.lng)) << i;
        EXPECT_NEAR(f.altitude, reliefHeight(f.lat, f.lng, o.reliefBox), 20.0) << "fix " << i;
    }
}

TEST(SampleArea, TheMapSceneShowsTheAreaWithNoNetwork) {
    vtest::TempDataFolder data;
    AreaOptions o = defaultOptions(data.path());
    o.worldImage = writeWorld(data.path());
    // Six full zoom levels, 1 + 4 + 16 + 64 + 256 + 1024 = 1365 tiles.
    o.imagery = {Tier{0, 5, std::nullopt}}; // what the first view of the globe needs
    o.terrain = {};
    ASSERT_TRUE(generateSampleArea(o).ok());
    // Preferences and the request stack outlive a single scene, so both are reset before the scene
    // loads and again at the end, to keep state from passing between tests.
    plat::Preferences::resetForTests();
    RequestStack::clear();
    {
        vtest::SceneHarness h;
        vallora::registerMapScene();
        h.world().screen().width = 640;
        h.world().screen().height = 480;
        // Capturing starts before the scene loads, so errors logged during loading count too.
        vtest::LogCapture log;
        h.world().loadScene(vallora::kMapScene);
        bool loaded = false;
        VLK_MapLoadingMonitor::Instance()->callbackOnFinishLoading([&] { loaded = true; });
        // The deadline bounds the loop; if loading never finishes, the assertion after it fails
        // instead of the test hanging.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!loaded && std::chrono::steady_clock::now() < end) {
            h.step();
            // Each turn runs a frame, lets the background work it queued finish and waits briefly
            // for web requests, so the next frame can pick up the results.
            plat::ThreadPool::shared().waitIdle();
            plat::WebClient::shared().waitForCompletion(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(loaded);
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
        auto* switcher = KaltoImageryProviderSwitcher::registered();
        ASSERT_NE(switcher, nullptr);
        EXPECT_EQ(switcher->currentProvider->providerID, vallora::kSampleLayerProviderId);
        // The map's attribution line names where the sample comes from.
        plat::SceneObject* credit = h.world().findObject("MapsCanvas/Overlay/Attribution");
        ASSERT_NE(credit, nullptr);
        const std::string& attribution = credit->getComponent<plat::ui::Text>()->text();
        EXPECT_NE(attribution.find("xplanet-images"), std::string::npos) << attribution;
        EXPECT_NE(attribution.find("generated relief"), std::string::npos) << attribution;
        EXPECT_EQ(attribution.find("OpenStreetMap"), std::string::npos) << attribution;
        int shown = 0;
        for (TileSubDiv* t : h.world().findObjectsOfType<TileSubDiv>(true)) {
            // Tiles that are still being set up or lie in the pool are not on show and need no
            // picture.
            if (!t->isInitDone() || t->isPooled) continue;
            ImageryDisplay* d = t->tileInfo->imageryDisplay;
            // Only zooms 0 to 5 were generated, so a deeper tile would have no local picture.
            ASSERT_LE(t->currentTileZoom, 5);
            ASSERT_TRUE(d->ownsMainTexture()) << t->tileCoord->ToString();
            // The recorded source shows that the picture came from disk and not from the web.
            EXPECT_EQ(d->request->dataSource, KaltoDataSource::local);
            ++shown;
        }
        // Keeps the loop from passing because it found few tiles or none to check.
        EXPECT_GE(shown, 16);
    }
    // Runs after the block has destroyed the harness and its scene, so nothing in the scene can
    // add requests or preferences afterwards.
    RequestStack::clear();
    plat::Preferences::resetForTests();
}

} // namespace
