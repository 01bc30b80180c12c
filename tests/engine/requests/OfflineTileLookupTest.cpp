/*
 * Looks up map tiles in areas stored on disk under the data folder's "downloaded" directory, as
 * area/kind/zoom/x/y plus an extension. The tests write small files with `put` and then ask the
 * service whether a tile is there and at which path. Areas are tried in sorted order from a cached
 * list, so an area added after the first lookup is not seen until `updateDirectories` is called.
 * For imagery the folder comes from the current layer's provider ID, which the fixture's rig
 * supplies.
 */
#include "engine/providers/OSMImageryProvider.h"
#include "engine/requests/KaltoLocalMapDataService.h"
#include "platform/storage/Files.h"
#include "tests/engine/requests/RequestFixture.h"
#include "tests/support/ResultMatchers.h"

namespace {

namespace fs = std::filesystem;

struct OfflineLookup : vtest::RequestFixture {
    KaltoLocalMapDataService* service = nullptr;
    // The service is fetched in the constructor body, after the base fixture has set up the
    // temporary data folder and the world.
    OfflineLookup() { service = KaltoLocalMapDataService::Instance(); }

    fs::path areas() const { return folder.path() / "downloaded"; }
    void put(const fs::path& rel) {
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_THAT(plat::writeFileAtomic(areas() / rel, std::string_view("tile")), vtest::IsOk()) << rel;
    }
};

// Arguments are x, y, zoom, so this tile is stored as 10/533/366.
const GoogleTile kTile(533, 366, 10);

TEST_F(OfflineLookup, NoAreasFindNothingAndTheFolderIsMade) {
    std::string path = "unchanged";
    EXPECT_FALSE(service->isDataAvailableInLocal(kTile, DataRequestType::terrain, path));
    // With no area there is no path to try, so the caller's string is left alone. Once areas
    // exist, a miss does overwrite it, as a later test shows.
    EXPECT_EQ(path, "unchanged");
    EXPECT_TRUE(fs::is_directory(areas()));
    EXPECT_TRUE(service->getDownloadedAreasFoldersPaths().empty());
}

// Order comes from the sorted area names, not from when the files were written. Annecy sorts first
// but holds only terrain, so the image is found in Chamonix, ahead of Saint-Gervais.
TEST_F(OfflineLookup, TheFirstAreaHoldingTheTileWins) {
    put("Saint-Gervais Les Bains 74/topo/10/533/366.png");
    put("Chamonix Mont Blanc/topo/10/533/366.png");
    put("Annecy/terrain/10/533/366.tif");
    std::string path;
    ASSERT_TRUE(service->isDataAvailableInLocal(kTile, DataRequestType::image, path));
    EXPECT_EQ(path, (areas() / "Chamonix Mont Blanc/topo/10/533/366.png").string());
    ASSERT_TRUE(service->isDataAvailableForTile(kTile, DataRequestType::terrain, path));
    EXPECT_EQ(path, (areas() / "Annecy/terrain/10/533/366.tif").string());
    EXPECT_EQ(service->getDownloadedAreasFoldersPaths(),
              (std::vector<fs::path>{areas() / "Annecy", areas() / "Chamonix Mont Blanc",
                                     areas() / "Saint-Gervais Les Bains 74"}));
}

TEST_F(OfflineLookup, EachKindHasItsFolderAndExtension) {
    put("Area A/terrain/10/533/366.tif");
    put("Area A/openmaptiles/10/533/366.pbf");
    put("Area A/topo/10/533/366.jpg"); // not this layer's extension
    std::string path;
    EXPECT_TRUE(service->isDataAvailableInLocal(kTile, DataRequestType::terrain, path));
    EXPECT_TRUE(service->isDataAvailableInLocal(kTile, DataRequestType::vector, path));
    EXPECT_EQ(path, (areas() / "Area A/openmaptiles/10/533/366.pbf").string());
    EXPECT_FALSE(service->isDataAvailableInLocal(kTile, DataRequestType::image, path));
    EXPECT_EQ(path, (areas() / "Area A/topo/10/533/366.png").string()); // the last path tried
    EXPECT_FALSE(service->isDataAvailableInLocal(GoogleTile(533, 367, 10), DataRequestType::terrain, path));
}

TEST_F(OfflineLookup, AnAreaOfAnotherLayerDoesNotServeTheCurrentLayer) {
    put("Area B/satellite/10/533/366.png");
    std::string path;
    EXPECT_FALSE(service->isDataAvailableInLocal(kTile, DataRequestType::image, path));
    // The layer's provider ID names the imagery folder, so the same file is found as soon as the
    // ID matches.
    layer->providerID = "satellite";
    EXPECT_TRUE(service->isDataAvailableInLocal(kTile, DataRequestType::image, path));
    multi->imageryProvider = nullptr; // no current layer: no imagery offline
    EXPECT_FALSE(service->isDataAvailableInLocal(kTile, DataRequestType::image, path));
}

TEST_F(OfflineLookup, NewAreasAppearAfterUpdateDirectories) {
    std::string path;
    // This first lookup fills the area list, still empty at this point.
    EXPECT_FALSE(service->isDataAvailableInLocal(kTile, DataRequestType::terrain, path));
    put("Later Area/terrain/10/533/366.tif");
    EXPECT_FALSE(service->isDataAvailableInLocal(kTile, DataRequestType::terrain, path)); // list is cached
    service->updateDirectories();
    EXPECT_TRUE(service->isDataAvailableInLocal(kTile, DataRequestType::terrain, path));

    // A deleted area is simply never found.
    fs::remove_all(areas() / "Later Area");
    // The list still names the area, but the file itself is checked on each lookup, so a stale
    // entry does no harm.
    EXPECT_FALSE(service->isDataAvailableInLocal(kTile, DataRequestType::terrain, path));
}

TEST_F(OfflineLookup, FilesBesideTheAreasAreNoAreas) {
    put("data.json");
    put("Area A/data.json");
    put("Area A/terrain/10/533/366.tif");
    EXPECT_EQ(service->getDownloadedAreasFoldersPaths(), (std::vector<fs::path>{areas() / "Area A"}));
}

// The 200 lookups ask for different tiles, so the single log line cannot come from remembering one
// tile's result; the unreadable folder itself is reported once.
TEST_F(OfflineLookup, ADownloadsFolderThatIsAFileIsSaidOnceAndFindsNothing) {
    ASSERT_THAT(plat::writeFileAtomic(areas(), std::string_view("not a folder")), vtest::IsOk());
    vtest::LogCapture log;
    std::string path;
    for (int i = 0; i < 200; ++i) // a few frames of lookups
        EXPECT_FALSE(service->isDataAvailableInLocal(GoogleTile(i, 366, 10), DataRequestType::terrain, path));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("downloaded"), std::string::npos) << log.lines()[0];
    EXPECT_TRUE(service->getDownloadedAreasFoldersPaths().empty());
}

} // namespace
