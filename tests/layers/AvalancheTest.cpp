// The avalanche layer against the loopback bulletin service and file store: markers per region,
// switch races, the tap into the bulletin view and what the view shows.
#include "layers/VL_SlopeVisualisationService.h"
#include "layers/VL_ViewSeam.h"
#include "layers/avalanche/VL_AvalancheForecastService.h"
#include "layers/avalanche/VL_AvalancheForecastViewCtrl.h"
#include "platform/device/SystemBrowser.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Sprite.h"
#include "tests/support/LocaleGuards.h"
#include "tests/support/layers/LayerServers.h"

#include <gtest/gtest.h>

namespace {

// These tests drive the avalanche marker service and the bulletin view against a local server
// whose clock is pinned to 09:00 UTC on 1 May 2024, which is why the expected paths carry
// 2024-05-01. Switching the markers on requests a ratings file and a centroid file, and their
// answers become icons in the placer; tapping an icon makes the view request the bulletin of that
// region's group. Requests are answered asynchronously, so a test pumps until a condition holds
// and then settles before it checks. The view seam's handler records view switches in
// viewSwitches, which tells a view that closed from one that stayed open.
struct AvalancheTest : ::testing::Test, vtest::LayerFixture {
    vtest::ScopedTimeZone tz{"UTC0"};
    VL_AvalancheForecastService* service = nullptr;
    VL_AvalancheForecastViewCtrl* view = nullptr;
    std::vector<std::string> viewSwitches;

    void SetUp() override {
        h.clock().setUtcTicks(plat::DateTime(2024, 5, 1, 9, 0, 0, 0, plat::DateTimeKind::Utc).ticks());
        routeAll();
        service = VL_AvalancheForecastService::Instance();
        // Each level gets a sprite object of its own, so comparing an icon's pointer with a slot
        // of riskSprites shows which level was chosen.
        for (auto& s : service->riskSprites)
            s = std::make_shared<plat::Sprite>();
        view = VL_AvalancheForecastViewCtrl::Instance();
        VL_ViewSeam::handler() = [this](const std::string& name) { viewSwitches.push_back(name); };
    }
    void TearDown() override {
        // The handler captures this fixture, so it is removed before the remaining work is run
        // down; a late answer can then no longer write to viewSwitches.
        VL_ViewSeam::handler() = nullptr;
        settle(2);
        pool.waitIdle();
    }
    bool centroidsAnswered() { return requestsTo("/eaws_regions") > 0; }
    // Loads the bulletin of region `id` in group `parent` and waits for its answer.
    void load(const std::string& parent, const std::string& id) {
        // The count is taken before the call, so a second load in the same test waits for its own
        // request and is not satisfied by an earlier one.
        const std::size_t before = requestsTo("/eaws_bulletins/");
        view->loadAndDisplayForecast(parent, id);
        // The pump ends once the server has seen the request; the settling after it lets the view
        // take in the answer. A failed assertion here leaves only this helper, and the calling
        // test goes on.
        ASSERT_TRUE(pump([&] { return requestsTo("/eaws_bulletins/") > before; }));
        settle(6);
    }
};

} // namespace

TEST_F(AvalancheTest, OneMarkerPerRatedRegionWithItsLevelsIcon) {
    service->toggleRiskMarkerDisplay();
    ASSERT_TRUE(pump([&] { return placer.liveIcons().size() == 2; }));
    settle(2);
    auto rec = server.requests();
    ASSERT_GE(rec.size(), 2u);
    // The order of the two requests is part of the check: ratings first, centroids second.
    EXPECT_EQ(rec[0].path, "/eaws_bulletins/2024-05-01/2024-05-01.ratings.json");
    EXPECT_EQ(rec[1].path, "/eaws_regions_centroids_with_elevation.geojson");
    auto icons = placer.liveIcons();
    ASSERT_EQ(icons.size(), 2u) << "levels 0 and 6 and ids with ':' get no marker";
    // Sprites are indexed by level minus one, so level 3 is found at riskSprites[2] and the second
    // marker's riskSprites[1] stands for level 2.
    EXPECT_EQ(icons[0]->spec.icon, service->riskSprites[2]) << "CH-1 keeps level 3, not its ':' entry's 4";
    EXPECT_EQ(icons[0]->spec.lat, 46.5f);
    EXPECT_EQ(icons[0]->spec.lng, 7.5f);
    EXPECT_EQ(icons[0]->spec.altitude, 2100.f);
    EXPECT_FALSE(icons[0]->spec.verticalLine);
    EXPECT_EQ(icons[1]->spec.icon, service->riskSprites[1]);

    service->toggleRiskMarkerDisplay();
    EXPECT_TRUE(placer.liveIcons().empty()) << "switching off removes them at once";
    service->toggleRiskMarkerDisplay();
    ASSERT_TRUE(pump([&] { return placer.liveIcons().size() == 2; }));
    // Only paths under /eaws_bulletins/ are counted here: one ratings request for each of the two
    // times the markers were switched on. The centroid path has another prefix and does not add to
    // the number.
    EXPECT_EQ(requestsTo("/eaws_bulletins/"), 2u) << "both files are fetched again";
}

TEST_F(AvalancheTest, AnswersOfAnEarlierSwitchOnAreDropped) {
    // The 150 ms delay keeps the answers away long enough for the following toggles to run first.
    server.setFault("GET", "/eaws_bulletins/*", vtest::HttpFault{std::chrono::milliseconds(150)});
    service->toggleRiskMarkerDisplay();
    service->toggleRiskMarkerDisplay(); // off before the answers arrive
    // Waiting for the request proves that the first switch-on did reach the server, so the empty
    // placer below comes from dropping its answer and not from never asking.
    ASSERT_TRUE(pump([&] { return requestsTo("/eaws_bulletins/") == 1; }));
    settle(20);
    EXPECT_TRUE(placer.icons.empty());

    service->toggleRiskMarkerDisplay();
    service->toggleRiskMarkerDisplay();
    // Two rounds of requests may now be answered while the display is on. Just the last round may
    // place icons; if the state were checked without telling the rounds apart, four icons would
    // appear instead of two.
    service->toggleRiskMarkerDisplay(); // on, off, on
    ASSERT_TRUE(pump([&] { return placer.liveIcons().size() == 2; }));
    settle(30);
    EXPECT_EQ(placer.icons.size(), 2u) << "one set of markers";
}

TEST_F(AvalancheTest, ATapOpensTheBulletinOfItsRegion) {
    service->toggleRiskMarkerDisplay();
    ASSERT_TRUE(pump([&] { return placer.liveIcons().size() == 2; }));
    // The first icon belongs to CH-1, so its tap has to ask for the file of the group CH, not for
    // one named after the region.
    placer.liveIcons()[0]->spec.onTap();
    EXPECT_EQ(VL_ViewSeam::currentView(), "AvalancheForecast");
    ASSERT_TRUE(pump([&] { return view->publicationTimeShown; }));
    EXPECT_EQ(server.requests().back().path, "/eaws_bulletins/2024-05-01/2024-05-01-CH.json");
    EXPECT_EQ(view->publicationTime, "last update :2024-05-01T16:00:00Z");
    EXPECT_EQ(view->snowpackStructureComment, "\nCrust\nwet snow\nOld snow\n");
    EXPECT_EQ(view->avalancheActivityComment, "\nWet slides\n\n\nsouth\n\n");
    EXPECT_EQ(view->sourceBtnText, "Source : Alpine Warning Service");

    const auto& allDay = view->all_dayDangerRating;
    EXPECT_TRUE(allDay.shown);
    EXPECT_TRUE(allDay.singleRiskShown) << "all day shows one level even when split";
    EXPECT_FALSE(allDay.topBottomRiskShown);
    EXPECT_EQ(allDay.singleRiskTxt, "2");

    // The split block reads level 3 below 2200 and level 2 above it. Its picture shows the 3,
    // again stored at index 2.
    const auto& earlier = view->earlierDangerRating;
    EXPECT_TRUE(earlier.topBottomRiskShown);
    EXPECT_EQ(earlier.bottomRiskTxt, "3");
    EXPECT_EQ(earlier.topRiskTxt, "2");
    EXPECT_EQ(earlier.riskImg, earlier.risksSprites[2]);
    EXPECT_EQ(earlier.riskImgLevel, 3);
    EXPECT_EQ(earlier.altitudeLabel, "2200");
    // The block keeps the aspects as they were gathered, repeats included; they are reduced to one
    // each when they are sent to the map.
    EXPECT_EQ(earlier.displayedOrientations, (std::vector<std::string>{"N", "NE", "NE", "N", "S"}));
    EXPECT_FALSE(view->laterDangerRating.shown) << "a problem alone shows no block";

    auto* slopes = VL_SlopeVisualisationService::Instance();
    // W is switched on beforehand to show that the bulletin's aspects replace the current
    // selection: it is gone from the list afterwards.
    slopes->toggleOrient("W");
    view->earlierDangerRating.showOrientationsOnMap();
    EXPECT_EQ(slopes->getActiveOrient(), (std::vector<std::string>{"N", "NE", "S"})) << "each aspect once";
    EXPECT_EQ(VL_ViewSeam::currentView(), "");
}

TEST_F(AvalancheTest, OnlyWebLinksOfTheSourceOpenTheBrowser) {
    std::vector<std::vector<std::string>> launched;
    // The launcher stands in for starting a process and records the arguments instead. It holds a
    // reference to the local list, so it has to be reset before the test returns.
    plat::SystemBrowser::setLauncher([&](const std::vector<std::string>& argv) -> plat::Status {
        launched.push_back(argv);
        return {};
    });
    load("CH", "CH-1");
    view->openSource();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://warning.example/ch"}));
    for (const char* bad :
         {"javascript:alert(1)", "file:///etc/passwd", "https://a b", "--help", "http://"}) {
        // Five addresses are tried: two with other schemes, one with a space, one shaped like an
        // option and one without a host. The launch count must still be 1 after them.
        view->sourceWebsite = bad;
        view->openSource();
    }
    EXPECT_EQ(launched.size(), 1u);
    plat::SystemBrowser::setLauncher(nullptr);
}

TEST_F(AvalancheTest, FailuresCloseTheViewAndAnUnknownRegionLeavesItOpen) {
    vtest::LogCapture logs;
    // The group's bulletin file exists but holds no entry for this region, which counts as nothing
    // to show and not as a failure.
    load("CH", "CH-404");
    EXPECT_TRUE(viewSwitches.empty()) << "the view stays open";
    EXPECT_FALSE(view->publicationTimeShown);
    EXPECT_FALSE(view->sourceShown);

    load("ZZ", "ZZ-1"); // 404
    EXPECT_EQ(viewSwitches, std::vector<std::string>{""});
    EXPECT_TRUE(logs.contains("Avalanche bulletin not loaded : 404"));

    // This reply is valid JSON with status 200, so loading succeeds and the error arises only
    // while the danger word is turned into a level. It still closes the view, which brings the
    // recorded switches from one to two.
    server.route("GET", "/eaws_bulletins/2024-05-01/2024-05-01-BAD.json",
                 vtest::HttpReply{200,
                                  R"({"bulletins":[{"regions":[{"regionID":"B-1"}],
                                       "dangerRatings":[{"mainValue":"extreme","validTimePeriod":"all_day"}]}]})",
                                  "application/json",
                                  {}});
    load("BAD", "B-1");
    EXPECT_EQ(viewSwitches.size(), 2u);
    EXPECT_TRUE(logs.contains("displayBulletin error : unknown danger level \"extreme\""));

    // The slash, the space and the question mark are percent-encoded while the dots stay, so the
    // whole id remains one file name within the dated folder.
    EXPECT_EQ(VL_AvalancheForecastViewCtrl::bulletinUrl("A/../x y?"),
              server.baseUrl() + "/eaws_bulletins/2024-05-01/2024-05-01-A%2F..%2Fx%20y%3F.json");
}

// No fixture is needed, as the risk block and the HTML cleaning are called directly without server
// or scene.
TEST(AvalancheRiskTest, DangerWordsAndHtmlCleaning) {
    VL_dangerRatingDisplayCtrl block;
    std::vector<CaamlDangerRating> ratings{{"all_day", "no_snow", false, {}, {}, {}}};
    ASSERT_TRUE(block.displayAvalancheRisk(ratings, std::nullopt, "all_day"));
    EXPECT_EQ(block.singleRiskTxt, "1");
    EXPECT_EQ(block.riskImgLevel, 1);
    // The first rating carries the bound 2000 and the second carries none, so the pair cannot be
    // placed above and below an altitude and the call returns false.
    ratings = {{"earlier", "high", true, std::string("2000"), {}, {}}, {"earlier", "low", true, {}, {}, {}}};
    EXPECT_FALSE(block.displayAvalancheRisk(ratings, std::nullopt, "earlier")) << "a split lacking a bound";
    EXPECT_EQ(VL_AvalancheForecastViewCtrl::replaceHTMLTags("one<br/>two&nbsp;three"), "one\ntwo three");
    EXPECT_EQ(VL_AvalancheForecastViewCtrl::replaceHTMLTags("<h1>T</h1><div>a</div><li>b</li>"),
              "T\na\n\nb\n");
}
