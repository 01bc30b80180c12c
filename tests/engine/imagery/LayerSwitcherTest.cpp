// The imagery layer switcher: the filtered list, the stored choice, the snow-cover and overlay
// switches, and every tile in use asking again after a switch.
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoRemoteSettings.h"
#include "engine/imagery/ImageryDisplay.h"
#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/providers/OSMImageryProvider.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/GoogleTile.h"
#include "layers/VL_SlopeVisualisationService.h"
#include "layers/VL_VectorDataService.h"
#include "platform/net/WebClient.h"
#include "platform/storage/Preferences.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/imagery/ImageryGlobe.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The data folder and the stored preferences are the test's.
struct Layers {
    vtest::SceneHarness h;
    MultiDataProvider* multi = nullptr;
    // Holds the layers in creation order, including those the filters drop from the switcher's own
    // list, so a test can still name a hidden layer by its index.
    std::vector<OSMImageryProvider*> all;
    KaltoImageryProviderSwitcher* switcher = nullptr;
    std::vector<std::string> opened;

    // Layers "a", "b", ... with the given account roles; the switcher is created over them.
    explicit Layers(std::vector<std::string> roles, MultiDataProvider* useMulti = nullptr) {
        // The batch lasts to the end of the constructor and holds back the components' awakening
        // until then. The switcher filters its list as it awakens, so its provider, layers and
        // callback must be set inside this scope; otherwise it would filter an empty list.
        plat::World::AwakeBatch batch(h.world());
        multi =
            useMulti ? useMulti : plat::SceneObject::create("Provider")->addComponent<MultiDataProvider>();
        plat::SceneObject* obj = plat::SceneObject::create("Layers");
        for (std::size_t i = 0; i < roles.size(); ++i) {
            auto* l = obj->addComponent<OSMImageryProvider>();
            // The ID follows from the position: index 0 gives "a", index 3 gives "d".
            l->providerID = std::string(1, static_cast<char>('a' + i));
            l->requiredExtra = roles[i];
            all.push_back(l);
        }
        switcher = obj->addComponent<KaltoImageryProviderSwitcher>();
        switcher->multiProvider = multi;
        for (auto* l : all)
            switcher->imageryProviders.emplace_back(l);
        // The callback captures this object, so a Layers must stay where it was built for as long
        // as the switcher can call it.
        switcher->openView = [this](std::string_view v) { opened.emplace_back(v); };
    }
    // Remote settings and preferences are static and outlast the scene, so values left here would
    // reach the next test in the same process.
    ~Layers() {
        KaltoRemoteSettings::clear();
        plat::Preferences::resetForTests();
    }
    // Joins the IDs in list order, so one string comparison checks both which layers are left and
    // their order: "ad" means that a comes first and d second.
    std::string ids() const {
        std::string s;
        for (auto& l : switcher->imageryProviders)
            s += l->providerID;
        return s;
    }
};

// One row of the filter table: the user's account text, the remote list of hidden IDs as JSON
// text, and the joined IDs of the layers that should remain.
struct FilterCase {
    const char* name;
    const char* role;
    const char* disabled;
    const char* expected;
};

class LayerListFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LayerListFilter, KeepsTheLayersTheUserMayChoose) {
    const FilterCase& c = GetParam();
    plat::Preferences::resetForTests();
    {
        // The inner scope ends the scene and its folder before the static settings are cleared
        // below.
        vtest::TempDataFolder folder;
        plat::Preferences::setString("extra", c.role);
        KaltoRemoteSettings::setString("VL_MaplayersToDisable", c.disabled);
        vtest::SceneHarness h;
        std::vector<plat::Handle<ImageryProvider>> layers;
        plat::SceneObject* obj = plat::SceneObject::create("Layers");
        // Layers a, c and d need no role, b needs "zentra" and e needs "pro", so an empty account
        // text leaves "acd".
        const char* roles[] = {"", "zentra", "", "", "pro"};
        for (int i = 0; i < 5; ++i) {
            auto* l = obj->addComponent<OSMImageryProvider>();
            l->providerID = std::string(1, static_cast<char>('a' + i));
            l->requiredExtra = roles[i];
            layers.emplace_back(l);
        }
        std::string got;
        for (auto& l : KaltoImageryProviderSwitcher::filterLayers(layers, c.role, c.disabled))
            got += l->providerID;
        EXPECT_EQ(got, c.expected);
    }
    KaltoRemoteSettings::clear();
    plat::Preferences::resetForTests();
}

// The role is looked for as a substring: "member,zentra" contains "zentra" and adds b to the open
// layers, but not e. "zentra pro" would show all five, and the remote list then takes away c and
// e, leaving "abd". No layer here has the ID 1 or zz, so those lists hide nothing, and text that
// doesn't parse counts as an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerListFilter,
    ::testing::Values(FilterCase{"NoAccountSeesTheOpenLayers", "", "[]", "acd"},
                      FilterCase{"ARoleTextContainingTheRoleShowsItsLayer", "member,zentra", "[]", "abcd"},
                      FilterCase{"TheRemoteListHidesLayersByProviderId", "zentra pro", "[\"c\",\"e\"]",
                                 "abd"},
                      FilterCase{"AnIdThatMatchesNothingHidesNothing", "", "[\"zz\"]", "acd"},
                      FilterCase{"NumbersMatchAsText", "", "[1]", "acd"},
                      FilterCase{"ARemoteValueThatIsNoArrayHidesNothing", "", "{oops", "acd"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(LayerSwitcher, AppliesBothFiltersAtCreationAndCountsIdsAfterThem) {
    plat::Preferences::resetForTests();
    vtest::TempDataFolder folder;
    // Must be stored before the switcher is created, because the list is filtered once at creation
    // and the checks below run without a single frame.
    KaltoRemoteSettings::setString("VL_MaplayersToDisable", "[\"b\"]");
    // Layer b goes through the remote list and c through its role, as no account text is stored.
    // That leaves a at 0 and d at 1, so index 2 is already past the end.
    Layers l({"", "", "zentra", ""});
    EXPECT_EQ(l.ids(), "ad");
    EXPECT_EQ(l.switcher->VL_MaplayersToDisable, "[\"b\"]");
    EXPECT_EQ(l.switcher->getProviderID(l.all[3]), 1) << "the layers after a hidden one move down";
    EXPECT_EQ(l.switcher->getProviderID(l.all[1]), -1);
    EXPECT_EQ(l.switcher->getProviderByID(2), nullptr);
}

TEST(LayerSwitcher, RestoresTheStoredLayerOneFrameAfterStartAndFallsBackWhenItIsGone) {
    // With three layers, 1 is a valid stored index and is restored, while 7 lies outside the list
    // and ends at layer 0.
    for (int stored : {1, 7}) {
        plat::Preferences::resetForTests();
        vtest::TempDataFolder folder;
        plat::Preferences::setInt("lastUsedProvider", stored);
        Layers l({"", "", ""});
        // The first frame only marks the start switch as done; the layer itself is checked after
        // the second.
        l.h.step();
        EXPECT_TRUE(l.switcher->startSwitchDone);
        l.h.step();
        const int expected = stored < 3 ? stored : 0;
        EXPECT_EQ(l.switcher->getCurrentProviderID(), expected) << stored;
        EXPECT_EQ(l.multi->imageryProvider.get(), l.all[static_cast<std::size_t>(expected)]) << stored;
    }
}

TEST(LayerSwitcher, TheSnowCoverViewOpensOnlyForSwitchesAfterTheStartRestore) {
    plat::Preferences::resetForTests();
    vtest::TempDataFolder folder;
    plat::Preferences::setInt("lastUsedProvider", 1);
    // The fraction shows how the altitude becomes an integer: 1850.7 is cut to 1850, where
    // rounding would give 1851.
    plat::Preferences::setFloat("SnowcoverAltitude", 1850.7f);
    plat::Preferences::setInt("AutoSnowCover", 1);
    Layers l({"", "", ""});
    l.all[1]->addSnowCoverAI = true;
    l.all[1]->displaySkiroutes = true;
    // This early switch already turns on snow cover and ski routes, but opens no view.
    l.switcher->switchProvider(1, true); // before the start restore
    EXPECT_TRUE(l.opened.empty());
    VL_SlopeVisualisationService* slope = VL_SlopeVisualisationService::Instance();
    EXPECT_TRUE(slope->isSnowCoverEnabled());
    EXPECT_TRUE(VL_VectorDataService::Instance()->skiroutesEnabled());
    l.h.step(2);
    EXPECT_EQ(slope->snowCoverAltitude(), 1850);
    EXPECT_TRUE(slope->automaticSnowcoverMode());
    ASSERT_EQ(l.opened.size(), 1u) << "the restored layer is switched to after the restore ran";
    // Layer 0 lacks the snow-cover flag, so switching to it turns the cover off. Going back to
    // layer 1 then counts as a real change and opens the view a second time.
    l.switcher->switchProvider(0, true);
    EXPECT_FALSE(slope->isSnowCoverEnabled());
    l.switcher->switchProvider(1, true);
    EXPECT_EQ(l.opened.size(), 2u);
}

TEST(LayerSwitcher, SwitchingToTheCurrentLayerOnlyStoresTheChoiceUnlessForced) {
    plat::Preferences::resetForTests();
    vtest::TempDataFolder folder;
    Layers l({"", ""});
    l.h.step(2);
    // A marker outside the two-layer list. Layer 0 is already current, so the overwritten
    // preference is the visible trace of the next call.
    plat::Preferences::setInt("lastUsedProvider", 5);
    l.switcher->switchProvider(0, true);
    EXPECT_EQ(plat::Preferences::getInt("lastUsedProvider", -1), 0);
    EXPECT_EQ(l.switcher->getCurrentProviderID(), 0);
    l.switcher->switchProvider(4, true);
    EXPECT_EQ(plat::Preferences::getInt("lastUsedProvider", -1), 0) << "an id outside the list is refused";
    // Without the second argument the switch waits for the next frame; with true, as above, it
    // takes effect within the call.
    l.switcher->switchProvider(1);
    EXPECT_EQ(l.switcher->getCurrentProviderID(), 0) << "one frame later";
    l.h.step();
    EXPECT_EQ(l.switcher->getCurrentProviderID(), 1);
}

// ---- with tiles streaming from the loopback tile server

struct SwitchingTiles : ::testing::Test {
    // Members are destroyed in reverse order, so the server and client, declared first, outlive
    // the scene and the globe that use them.
    vtest::LoopbackTileServer server;
    plat::WebClient client;
    vtest::SceneHarness h;
    std::unique_ptr<vtest::ImageryGlobe> g;
    KaltoImageryProviderSwitcher* switcher = nullptr;
    OSMImageryProvider* second = nullptr;

    // Builds the globe with its own layer at index 0 and "topo" at index 1. The parameter caps the
    // zoom of the first layer only; the default of 30 lies far above the image zoom of 7 set here,
    // so it doesn't limit anything.
    void make(int firstMaxZoom = 30) {
        plat::Preferences::resetForTests();
        vtest::ImageryGlobeSettings s;
        s.globe.maxTerrainZoom = 7;
        s.globe.maxImageZoom = 7;
        s.globe.imageryMaxZoom = firstMaxZoom;
        g = std::make_unique<vtest::ImageryGlobe>(h, server, client, s);
        // Opened after the globe is complete and closed at the end of this method, so the switcher
        // awakens with both layers already in its list.
        plat::World::AwakeBatch batch(h.world());
        plat::SceneObject* obj = plat::SceneObject::create("Layers");
        second = obj->addComponent<OSMImageryProvider>();
        second->serverUrl = server.imageryBase("topo");
        second->providerID = "topo";
        switcher = obj->addComponent<KaltoImageryProviderSwitcher>();
        switcher->multiProvider = g->multi;
        switcher->imageryProviders = {plat::Handle<ImageryProvider>(g->layer),
                                      plat::Handle<ImageryProvider>(second)};
    }
    ~SwitchingTiles() override {
        // A failed ASSERT can leave a test while answers are still held, so the hold is lifted
        // before the globe is torn down.
        server.setHold(false);
        g.reset();
        plat::Preferences::resetForTests();
    }
    // Counts the exact path over all requests the server has recorded, in the order zoom, x, y:
    // zoom 4, x 8, y 5 on "topo" is "/imagery/topo/4/8/5.png".
    std::size_t requestsFor(const std::string& layer, const GoogleTile& t) {
        const std::string path = "/imagery/" + layer + "/" + std::to_string(t.z) + "/" + std::to_string(t.x) +
                                 "/" + std::to_string(t.y) + ".png";
        std::size_t n = 0;
        for (const auto& r : server.http().requests())
            n += r.path == path;
        return n;
    }
};

TEST_F(SwitchingTiles, EveryTileInUseAsksForTheNewLayerCoarseZoomsFirstAndCountsAsLoadedMeanwhile) {
    make();
    g->globe.placeCamera(46, 7, 2500000);
    ASSERT_TRUE(g->pumpUntilLoaded());
    // Tiles made while imagery loading is off (a fast move) ask for nothing and show no image.
    g->globe.config->enableImageryLoading = false;
    g->globe.placeCamera(46, 7, 900000);
    g->pumpUntil([&] { return g->liveDisplays().size() > 40; }, 10s);
    ASSERT_TRUE(g->pumpUntilLoaded());
    std::size_t unimaged = 0;
    for (ImageryDisplay* d : g->liveDisplays())
        unimaged += !d->isImageryLoaded();
    // Makes sure the case really occurs: without tiles that lack an image, the loaded check after
    // the switch would prove nothing about them.
    ASSERT_GT(unimaged, 0u);
    g->globe.config->enableImageryLoading = true;

    // Held answers keep the new requests pending while the displays and the queue are inspected.
    server.setHold(true);
    switcher->switchProvider(1, true);
    const std::vector<ImageryDisplay*> live = g->liveDisplays();
    for (ImageryDisplay* d : live) {
        // This covers the tiles counted above as not loaded too: the switch itself makes them
        // count as loaded, although their new image is still outstanding.
        EXPECT_TRUE(d->isImageryLoaded()) << d->getTileCoords()->ToString();
        ASSERT_NE(d->request, nullptr) << d->getTileCoords()->ToString();
        EXPECT_TRUE(d->request->layerSwitch);
        EXPECT_EQ(d->imageryProviderId, 1);
    }
    // Queued coarse first, so that the newest-first queue serves the deepest tiles first.
    int previous = -1;
    for (const auto& r : RequestStack::imageryRequestQueue) {
        EXPECT_GE(r->TileCoord->z, previous);
        previous = r->TileCoord->z;
    }
    server.setHold(false);
    ASSERT_TRUE(g->pumpUntilLoaded());
    for (ImageryDisplay* d : g->liveDisplays()) {
        EXPECT_TRUE(d->ownsMainTexture()) << d->getTileCoords()->ToString();
        // Exactly one: zero would mean the tile never asked the new layer, two that it was
        // downloaded twice.
        EXPECT_EQ(requestsFor("topo", *d->getTileCoords()), 1u) << d->getTileCoords()->ToString();
    }
}

TEST_F(SwitchingTiles, TilesAtTheNewLayersDeepestZoomAskAgainToo) {
    // Both layers end at zoom 4 although the globe allows images down to 7, so the tiles collected
    // below sit exactly on the new layer's limit, where an off-by-one in the zoom comparison would
    // leave them out.
    make(4);
    second->maxZoom = 4;
    g->globe.placeCamera(46, 7, 600000);
    ASSERT_TRUE(g->pumpUntilLoaded());
    // Keeps copies of the tile coordinates, not display pointers, since the displays may change
    // while frames are pumped after the switch.
    std::vector<GoogleTile> deepest;
    for (ImageryDisplay* d : g->liveDisplays())
        if (d->getTileCoords()->z == 4) deepest.push_back(*d->getTileCoords());
    ASSERT_FALSE(deepest.empty());
    switcher->switchProvider(1, true);
    ASSERT_TRUE(g->pumpUntilLoaded());
    for (const GoogleTile& t : deepest)
        EXPECT_EQ(requestsFor("topo", t), 1u) << t.ToString();
}

} // namespace
