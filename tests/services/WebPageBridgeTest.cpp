// The hosting page's bridge on the real map: the address hash moves the camera and the layer, its
// link fields open links or tracks, and a GPX file from the web becomes a red line.
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "layers/features/KaltoLine.h"
#include "live/PG_ParagliderGameStartService.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "services/VL_WebglUrlSync.h"
#include "tests/services/WebLinkFixture.h"
#include "tracks/VL_OpenOtherUserTracksService.h"

#include <filesystem>

namespace {

using vtest::HttpReply;

// Adds short access to the map's singletons and to the call lists of two services. The accessors
// dereference Instance() unchecked, so a test calls openMap() before it uses them.
struct WebPageBridge : vtest::WebLinkFixture {
    VL_WebglUrlSync& sync() { return *VL_WebglUrlSync::Instance(); }
    KaltoEarthCamera& cam() { return *KaltoEarthCamera::Instance(); }
    // Valid layer numbers run from 0 to this count minus one.
    int layers() {
        return static_cast<int>(KaltoImageryProviderSwitcher::Instance()->imageryProviders.size());
    }
    // Returns a copy of the calls recorded so far. With no such service in the world the list is
    // empty as well, so an empty result alone doesn't prove that the service exists.
    std::vector<std::string> trackCalls() {
        auto found = h().world().findObjectsOfType<VL_OpenOtherUserTracksService>(true);
        return found.empty() ? std::vector<std::string>{} : found.front()->calls;
    }
    std::vector<std::string> gameCalls() {
        auto found = h().world().findObjectsOfType<PG_ParagliderGameStartService>(true);
        return found.empty() ? std::vector<std::string>{} : found.front()->calls;
    }
    static std::string gpx(const char* name) {
        auto text = plat::readTextFile(std::filesystem::path(VALLORA_TEST_DATA_DIR) / "gpx" / name);
        return text ? *text : std::string();
    }
    // Through the page's call by name, then the frame that applies it.
    void applyHash(const std::string& hash) {
        // True means that the message name is known, not that the hash was good: the malformed
        // hashes further down pass this assert too.
        ASSERT_TRUE(sync().onMessage("setStateFromUrlHash", hash));
        h().world().step(0.f);
    }
};

TEST_F(WebPageBridge, TheHashSetsCameraAndLayerAndItsLinkFields) {
    openMap();
    // With two layers or more, the last index is at least 1, so the test asks for a layer other
    // than the first.
    ASSERT_GE(layers(), 2);
    const int layer = layers() - 1;
    // The seven fields in order: latitude, longitude, target altitude, camera tilt, zoom, bearing
    // and layer index.
    const std::string base = "45.9,6.8,1200,-30,5000,20," + std::to_string(layer);

    // The "#" signs around the fields must be dropped; left in place, they would spoil the first
    // number and the layer index.
    applyHash("##" + base + "#");
    EXPECT_NEAR(cam().getLat(), 45.9f, 0.01f);
    EXPECT_NEAR(cam().getLng(), 6.8f, 0.01f);
    EXPECT_NEAR(cam().getRotationTargetAltitude(), 1200.f, 1.f);
    EXPECT_NEAR(cam().getCameraXRotation(), -30.f, 0.01f);
    EXPECT_NEAR(cam().getZoom(), 5000.f, 1.f);
    EXPECT_NEAR(cam().getBearing(), 20.f, 0.01f);
    EXPECT_EQ(KaltoImageryProviderSwitcher::Instance()->getCurrentProviderID(), layer);
    EXPECT_TRUE(trackCalls().empty());
    EXPECT_TRUE(gameCalls().empty());

    // 8 fields: the link is routed.
    applyHash(base + ",https://any.example/CRNGame");
    // The host any.example is not the main host, yet the game starts: the 8-field form has no such
    // limit, unlike the "view" form below.
    EXPECT_EQ(gameCalls(), std::vector<std::string>{"StartGame()"});

    // 9 fields with "view": the track opens directly, from the main host only.
    const std::string track = server.baseUrl() + "/ada/tracks/7";
    applyHash(base + "," + track + ",view");
    EXPECT_EQ(trackCalls(), std::vector<std::string>{"openTrack(" + track + ", true)"});
    applyHash(base + ",https://elsewhere.example/ada/tracks/7,view");
    applyHash(base + "," + track + ",edit");
    // The lists grow over the whole test, so a size still at 1 shows that neither of the last two
    // hashes added a call.
    EXPECT_EQ(trackCalls().size(), 1u) << "another host, or a last field other than view, opens nothing";
    EXPECT_EQ(gameCalls().size(), 1u);
}

// A bad hash has to be dropped as a whole, so each one is compared with the camera and layer that
// a good hash set first.
TEST_F(WebPageBridge, ABadHashChangesNothing) {
    openMap();
    applyHash("10,20,100,-20,8000,15,0");
    const float lat = cam().getLat(), zoom = cam().getZoom();
    const int provider = KaltoImageryProviderSwitcher::Instance()->getCurrentProviderID();
    // The rows that carry numbers use another latitude or zoom than the good hash (45 against 10,
    // 3000 against 8000), so fields applied before the bad one was noticed would show. The list
    // size itself is the first index out of range.
    const std::string cases[] = {
        "45,6,100,-10,3000,0",                             // 6 fields
        "",                                                // nothing
        "abc,6,100,-10,3000,0,0",                          // not a number
        "45,6,100,-10,3000,0,x",                           // the layer is not a number
        "45,6,100,-10,3000,0,1.5",                         // nor a whole one
        "nan,6,100,-10,3000,0,0",                          // not finite
        "45,6,100,-10,3000,0," + std::to_string(layers()), // past the list
        "45,6,100,-10,3000,0,-1",                          // before it
        "45;6;100;-10;3000;0;0",                           // other separators
    };
    for (const std::string& hash : cases) {
        SCOPED_TRACE(hash);
        // A new capture for each row, so a line logged for an earlier hash can't satisfy the check
        // for this one.
        vtest::LogCapture log;
        applyHash(hash);
        EXPECT_NEAR(cam().getLat(), lat, 0.01f);
        EXPECT_NEAR(cam().getZoom(), zoom, 1.f);
        EXPECT_EQ(KaltoImageryProviderSwitcher::Instance()->getCurrentProviderID(), provider);
        EXPECT_FALSE(log.lines().empty()) << "an ignored hash is logged";
    }
}

TEST_F(WebPageBridge, AGpxFileFromTheWebBecomesARedLine) {
    // A short ridge walk: the camera comes down close enough to keep its tilt.
    const std::string walk = R"(<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>
<trkpt lat="45.90" lon="6.80"><ele>1200</ele></trkpt><trkpt lat="45.92" lon="6.83"><ele>1350</ele></trkpt>
<trkpt lat="45.95" lon="6.86"><ele>1500</ele></trkpt><trkpt lat="45.97" lon="6.90"><ele>1620</ele></trkpt>
</trkseg></trk></gpx>)";
    routes.addFile("/files/track.gpx", HttpReply{200, walk, "application/gpx+xml", {}});
    openMap();
    // Starting with no line makes the single line found later the one drawn from this file.
    ASSERT_TRUE(h().world().findObjectsOfType<KaltoLine>().empty());
    // A tilt other than the expected -45 is set first, so the check further down proves that
    // opening the file changed it.
    cam().setCameraXRotation(-10);
    sync().openGPX(server.http().url("/files/track.gpx"));
    ASSERT_TRUE(pumpRequests(server.http().requestCount()));
    // The line need not be there as soon as the request is served, so the test keeps pumping until
    // one appears.
    ASSERT_TRUE(pump([&] { return !h().world().findObjectsOfType<KaltoLine>().empty(); }));
    auto lines = h().world().findObjectsOfType<KaltoLine>();
    ASSERT_EQ(lines.size(), 1u);
    const plat::Color c = lines.front()->getColor();
    EXPECT_EQ(c.r, 1.f);
    EXPECT_EQ(c.g, 0.f);
    EXPECT_EQ(c.b, 0.f);
    EXPECT_EQ(c.a, 1.f);
    EXPECT_EQ(lines.front()->getTrackPoints()->size(), 4u);
    EXPECT_NEAR(cam().getCameraXRotation(), -45.f, 0.01f);
    // The middle of the track's extent: (45.90 + 45.97) / 2 = 45.935 and, for the longitude, (6.80
    // + 6.90) / 2 = 6.85.
    EXPECT_NEAR(cam().getLat(), 45.935f, 0.01f) << "centred on the track";
    EXPECT_NEAR(cam().getLng(), 6.85f, 0.01f);
    EXPECT_LT(cam().getZoom(), 100000.f) << "zoomed in on it";
    EXPECT_TRUE(std::filesystem::exists(plat::dataFolder() / "cache" / VL_WebglUrlSync::kTempGpxFile));
}

// Four ways to get no track: a path with no route, a web page instead of a GPX file, a file cut
// short, and one with waypoints only. The last three arrive with status 200, so the status can't
// be what decides.
TEST_F(WebPageBridge, AFailedOrUnreadableGpxDrawsNothing) {
    routes.addFile("/files/page.gpx", HttpReply{200, "<html><body>Not here</body></html>", "text/html", {}});
    routes.addFile("/files/broken.gpx", HttpReply{200, gpx("truncated.gpx"), "application/gpx+xml", {}});
    routes.addFile("/files/empty.gpx", HttpReply{200, gpx("waypoints-only.gpx"), "application/gpx+xml", {}});
    openMap();
    // A known pose to compare with: a successful load would tilt the camera to -45, so -10
    // afterwards means that it was not moved.
    applyHash("45.9,6.8,1200,-10,5000,20,0");
    for (const char* path :
         {"/files/missing.gpx", "/files/page.gpx", "/files/broken.gpx", "/files/empty.gpx"}) {
        SCOPED_TRACE(path);
        // Taken before the call, so that waiting for one more request means the request for this
        // very path.
        const std::size_t before = server.http().requestCount();
        sync().openGPX(server.http().url(path));
        ASSERT_TRUE(pumpRequests(before + 1));
        EXPECT_TRUE(h().world().findObjectsOfType<KaltoLine>().empty());
        EXPECT_NEAR(cam().getCameraXRotation(), -10.f, 0.01f);
        EXPECT_NEAR(cam().getZoom(), 5000.f, 1.f);
    }
}

TEST_F(WebPageBridge, ThePageRecordsTheOpenResource) {
    openMap();
    sync().onMessage("openedRessource", "https://vallora.example/ada/tracks/7");
    EXPECT_EQ(sync().resourceUrl, "https://vallora.example/ada/tracks/7");
    // Closing empties the optional, which is different from holding an empty address.
    sync().onMessage("closedRessource", "");
    EXPECT_FALSE(sync().resourceUrl.has_value());
    sync().onMessage("enableUrlHashUpdate", "1");
    EXPECT_TRUE(sync().updateUrlHash);
    // Sent while the flag is on, to show that a value other than "1" switches it off and is not
    // just ignored.
    sync().onMessage("enableUrlHashUpdate", "2");
    EXPECT_FALSE(sync().updateUrlHash);
    // An unknown name is reported as false, which lets the caller tell it from a handled message.
    EXPECT_FALSE(sync().onMessage("somethingElse", ""));
}

} // namespace
