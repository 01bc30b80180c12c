// The POI layer against the loopback POI service: the query body and when it is sent, the markers
// drawn from an answer (summits with their line and label, filtered categories, taps), failures, the
// rotated-box declutter and the category rows.
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMarker.h"
#include "layers/poi/VL_POIService.h"
#include "layers/poi/VL_UserPOIService.h"
#include "platform/core/Layers.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/text/NumberText.h"
#include "tests/layers/poi/PoiFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using nlohmann::ordered_json;
using vtest::PoiStandIn;

// The tests share one service with three categories, in the order summit, hut, water, so row(0),
// row(1) and row(2) stand for these. Each test calls build() itself, which leaves it room to set
// up languages first.
struct PoiLayer : vtest::PoiFixture {
    VL_POIService* service = nullptr;
    plat::SceneObject* panel = nullptr;

    void build() {
        plat::SceneObject* obj = plat::SceneObject::create("POI");
        // The batch object lives until build() returns and so spans the whole wiring. The service
        // gets its templates, containers and categories before any frame runs, and the rows are
        // made from those categories in the first frame.
        plat::World::AwakeBatch batch(h.world());
        service = obj->addComponent<VL_POIService>();
        service->rowTemplate = vtest::kPoiRowTemplate;
        service->chipTemplate = vtest::kTagChipTemplate;
        panel = plat::SceneObject::create("POIPanel", obj);
        service->canvas = panel;
        service->container = plat::SceneObject::create("Rows", panel);
        service->userTagsContainer = plat::SceneObject::create("Tags", panel);
        VL_POIdata summit;
        summit.openPoiServiceID = 335;
        summit.englishLabel = "Summits";
        summit.frenchLabel = "Sommets";
        // This size comes back as the marker's horizontal scale of 2 in the marker test.
        summit.poiSize = 2;
        VL_POIdata hut;
        hut.openPoiServiceID = 12;
        hut.englishLabel = "Huts";
        hut.frenchLabel = "Refuges";
        hut.color = {0.2f, 0.4f, 0.6f, 1};
        // A filter pair narrows the category: a feature of this category is drawn if its tags hold
        // exactly this key and value. The summit and water categories set no filter.
        hut.filterKey = "tourism";
        hut.filterValue = "alpine_hut";
        VL_POIdata water;
        water.openPoiServiceID = 40;
        water.englishLabel = "Water";
        service->POICategories = {summit, hut, water};
    }
    VL_POILine* row(std::size_t i) { return service->lines.at(i).get(); }
    std::vector<KaltoMarker*> markers() {
        std::vector<KaltoMarker*> out;
        // The list can hold empty handles, so these are skipped and the result counts the markers
        // that exist.
        for (auto& m : service->mapMarkers)
            if (m) out.push_back(m.get());
        return out;
    }
    // Counts from the start of the test and is not reset, so a test that queries more than once
    // compares with an earlier count.
    std::size_t queries() const { return requestsTo("POST", PoiStandIn::kPath).size(); }
    void answer(const ordered_json& features) {
        pois.setAnswer({200, PoiStandIn::collection(features), "application/json", {}});
    }
    // Closes the panel and waits for the answer to be drawn.
    void closeAndWait() {
        // The count is taken before the panel closes, so the wait below cannot be satisfied by an
        // older query. It needs a query to be sent: a test that expects none has to call hideUI()
        // and settle() itself.
        const std::size_t before = queries();
        service->hideUI();
        ASSERT_TRUE(pump([&] { return queries() > before; }));
        settle();
    }
};

TEST_F(PoiLayer, StartMakesTheRowsAndSendsNothingWithoutACategory) {
    build();
    h.step();
    ASSERT_EQ(service->lines.size(), 3u);
    EXPECT_EQ(row(0)->label->text(), "Summits");
    EXPECT_FALSE(row(0)->isEnabled());
    EXPECT_FALSE(panel->activeSelf()) << "start closes the panel";
    settle();
    EXPECT_EQ(queries(), 0u);
}

// The label is chosen when a row is initialised. That is why the manager must be in place before
// build(), and why the test calls Init again after switching to English.
TEST_F(PoiLayer, RowsShowTheFrenchLabelOnlyInFrench) {
    plat::LocalizationManager manager;
    manager.addLanguage({"English", "en", {}});
    manager.addLanguage({"French", "fr", {}});
    plat::LocalizationManager::setInstance(&manager);
    ASSERT_TRUE(manager.setCurrentLanguage("French"));
    build();
    h.step();
    EXPECT_EQ(row(1)->label->text(), "Refuges");
    ASSERT_TRUE(manager.setCurrentLanguage("English"));
    row(1)->Init(service->POICategories[1]);
    EXPECT_EQ(row(1)->label->text(), "Huts");
    // The manager is local to this test, so the global pointer is cleared before it goes out of
    // scope.
    plat::LocalizationManager::setInstance(nullptr);
}

TEST_F(PoiLayer, ClosingThePanelPostsTheBoxAroundTheCameraTargetByteForByte) {
    build();
    h.step();
    lookAt(45.5, 6.25);
    // The rows are switched on in reverse order, yet the body lists 335 before 40: the ids follow
    // the category list, not the order of the taps.
    row(2)->toggle();
    row(0)->toggle();
    EXPECT_EQ(row(0)->backgroundImg->color(), row(0)->enabledColor);
    closeAndWait();
    auto sent = requestsTo("POST", PoiStandIn::kPath);
    ASSERT_EQ(sent.size(), 1u);
    // The expected text uses the service's own reading of the target, since the position that
    // comes back from the camera can differ slightly from the one set. Byte equality needs the
    // same floats; the nearness check below ties them to 45.5.
    const VL_Location target = service->getCameraLocation();
    // The box reaches 0.2 degrees each way and is written as longitude, latitude, with the
    // north-west corner first. For 45.5, 6.25 that gives [6.05,45.7] and [6.45,45.3].
    const std::string expected =
        "{ \"request\": \"pois\",\"geometry\": { \"bbox\": [ [" + plat::floatText(target.lng - 0.2f) + "," +
        plat::floatText(target.lat + 0.2f) + "], [" + plat::floatText(target.lng + 0.2f) + "," +
        plat::floatText(target.lat - 0.2f) + "] ] }, \"filters\": { \"category_ids\": [335,40] } }";
    EXPECT_EQ(sent[0].body, expected);
    EXPECT_NEAR(target.lat, 45.5, 1e-3);
    EXPECT_FALSE(sent[0].hasHeader("user-token"));
    EXPECT_EQ(
        VL_POIService::requestBody({335}, VL_Location(45.5f, 6.25f, 0)),
        "{ \"request\": \"pois\",\"geometry\": { \"bbox\": [ [6.05,45.7], [6.45,45.3] ] }, \"filters\": { "
        "\"category_ids\": [335] } }");
    // Closing again without moving queries again.
    closeAndWait();
    EXPECT_EQ(queries(), 2u);
}

TEST_F(PoiLayer, AnswersBecomeMarkersSummitsStandOnTheirLine) {
    build();
    h.step();
    row(0)->toggle();
    row(1)->toggle();
    // Of these seven features two are drawn, the named summit and the hut tagged alpine_hut. The
    // other five each break one rule, so a wrong count points to the rule that stopped working.
    answer(ordered_json::array({
        PoiStandIn::feature("335", 7.01, 46.01, 2877.6, {{"name", "Pointe Rouge"}}),
        PoiStandIn::feature("335", 7.02, 46.02, 3000, {{"natural", "peak"}}), // no name
        PoiStandIn::feature("12", 7.03, 46.03, 2100, {{"tourism", "alpine_hut"}, {"name", "Cabane"}}),
        PoiStandIn::feature("12", 7.04, 46.04, 2200, {{"tourism", "wilderness_hut"}}), // filtered out
        PoiStandIn::feature("12", 7.05, 46.05, 2300, {{"name", "No tag"}}),            // filtered out
        PoiStandIn::feature("99", 7.06, 46.06, 2400, {{"name", "Unknown category"}}),  // not configured
        ordered_json{
            {"properties", {{"category_ids", {{"12", 1}}}, {"osm_tags", {{"tourism", "alpine_hut"}}}}},
            {"geometry", {{"coordinates", {7.07, 46.07}}}}}, // two coordinates
    }));
    closeAndWait();
    const auto drawn = markers();
    ASSERT_EQ(drawn.size(), 2u);
    // Walked from the last feature to the first.
    KaltoMarker* hut = drawn[0];
    KaltoMarker* summit = drawn[1];
    // The summit marker floats 500 above its ground, in whole units: 2877.6 becomes 3377, not
    // 3377.6. The foot of its line keeps the exact 2877.6.
    EXPECT_NEAR(summit->getLocation()->altitude, 3377.f, 1e-3);
    EXPECT_NEAR(summit->getLocation()->lat, 46.01f, 1e-5);
    EXPECT_NEAR(summit->verticalLineGroundAltitude, 2877.6f, 1e-3);
    EXPECT_TRUE(summit->displayVerticalLine);
    EXPECT_TRUE(summit->lineRenderer);
    EXPECT_EQ(summit->sceneObject().layer(), plat::layers::UI);
    EXPECT_EQ(summit->text, "Pointe Rouge");
    EXPECT_EQ(summit->scaleX, 2.f);
    // The rectangle list is for labelled markers, so it holds the summit alone and pairs it with
    // its label background.
    ASSERT_EQ(service->mapMarkersRect.size(), 1u);
    EXPECT_EQ(service->mapMarkersRect[0].first.get(), summit);
    EXPECT_EQ(service->mapMarkersRect[0].second->sceneObject().name(), "MarkerBackground");
    EXPECT_NEAR(hut->getLocation()->altitude, 2100.f, 1e-3);
    // The hut has a name in its tags but shows no text; in this answer the summit alone carries a
    // label and a line.
    EXPECT_FALSE(hut->hasText());
    EXPECT_FALSE(hut->displayVerticalLine);

    // A new answer replaces every marker; an empty one leaves the map empty.
    answer(ordered_json::array());
    closeAndWait();
    EXPECT_TRUE(markers().empty());
    EXPECT_TRUE(service->mapMarkersRect.empty());
}

TEST_F(PoiLayer, AFailedAnswerClearsTheMarkersAndLogs) {
    build();
    h.step();
    row(0)->toggle();
    // One good answer comes first, so that the empty map below proves a removal and not just that
    // nothing was ever drawn.
    answer(ordered_json::array({PoiStandIn::feature("335", 7.01, 46.01, 2000, {{"name", "A"}})}));
    closeAndWait();
    ASSERT_EQ(markers().size(), 1u);
    vtest::LogCapture log;
    pois.setAnswer({503, "busy", "text/plain", {}});
    closeAndWait();
    EXPECT_TRUE(markers().empty());
    EXPECT_TRUE(log.contains("POI Error : 503 busy"));
    // An answer that is not JSON fails the same way.
    pois.setAnswer({200, "{not json", "application/json", {}});
    closeAndWait();
    EXPECT_TRUE(log.contains("POI Error : 200 "));
}

TEST_F(PoiLayer, NoEnabledCategorySendsNothingAndClearsTheMap) {
    build();
    h.step();
    row(0)->toggle();
    answer(ordered_json::array({PoiStandIn::feature("335", 7.01, 46.01, 2000, {{"name", "A"}})}));
    closeAndWait();
    ASSERT_EQ(markers().size(), 1u);
    row(0)->toggle();
    // closeAndWait() would time out here, as no query is expected. The count of 1 is the query
    // from the first close.
    service->hideUI();
    settle();
    EXPECT_EQ(queries(), 1u);
    EXPECT_TRUE(markers().empty());
}

// Two conditions must hold together: the camera has moved far enough, and more than two seconds
// have passed since the last query. The first half meets the distance but not the time, the last
// part the time but not the distance.
TEST_F(PoiLayer, MovingFarQueriesAgainOnlyOnceTwoSecondsPassed) {
    build();
    h.step();
    row(0)->toggle();
    closeAndWait();
    ASSERT_EQ(queries(), 1u);
    h.step(90, 1.f / 60.f);                // 1.5 s after the query
    lookAt(46.0 + 6000.0 / 111200.0, 7.0); // about 6 km north
    h.step();
    settle();
    EXPECT_EQ(queries(), 1u) << "too soon";
    // Frames of 0.1 s: the query goes in the first one more than 2 s after the last.
    int framesUntilQuery = 0;
    // The query overwrites lastMapUpdate, so the old stamp is kept to measure the gap.
    const plat::DateTime sent = service->lastMapUpdate;
    // settle() runs frames of zero time, so each pass adds 0.1 s and no more. Twenty passes are 2
    // s on top of the 1.5 s already gone, enough to pass the limit and still end if no query
    // comes.
    while (queries() == 1 && framesUntilQuery < 20) {
        h.step(1, 0.1f);
        ++framesUntilQuery;
        settle();
    }
    EXPECT_EQ(queries(), 2u);
    EXPECT_GT((service->lastMapUpdate - sent).totalSeconds(), 2.0);
    // With frames of 0.1 s the first one past two seconds overshoots by at most 0.1 s; the tiny
    // extra allows for rounding.
    EXPECT_LT((service->lastMapUpdate - sent).totalSeconds(), 2.1 + 1e-6);
    // Not moved since: no more queries however long it waits.
    h.step(50, 0.1f);
    settle();
    EXPECT_EQ(queries(), 2u);
}

TEST_F(PoiLayer, SummitNamesSwitchOnlyTheSummitRow) {
    build();
    h.step();
    // This path sends its query without the panel being closed, and unlike a tap on the row it
    // leaves the background at an image's default colour.
    service->enableSummitNames(true);
    settle();
    EXPECT_TRUE(row(0)->isEnabled());
    EXPECT_FALSE(row(1)->isEnabled());
    EXPECT_EQ(row(0)->backgroundImg->color(), plat::ui::Image().color()) << "no recolouring";
    EXPECT_EQ(queries(), 1u);
    EXPECT_EQ(service->getCategories(), std::vector<std::int32_t>{335});
}

TEST_F(PoiLayer, ThePanelOffersTheUserTagsAndHandsTheChosenOnesOver) {
    build();
    auto* users = VL_UserPOIService::Instance();
    h.step();
    users->tags = {"All", "ski", "hut"};
    users->activeTags = {"ski"};
    // Opening the panel takes over the tags already active in the user point service, so "ski" is
    // chosen from the start.
    service->showUI();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(service->getActiveTags(), std::vector<std::string>{"ski"});
    // Opening again replaces the chips rather than adding to them.
    service->showUI();
    h.step();
    // Three tags give three chips; chips added on top of the old ones would give six.
    EXPECT_EQ(service->userTagsContainer->childCount(), 3u);
    // Chips follow the order of the tag list, so index 2 is "hut". It starts off, and one toggle
    // adds it to the choice that hideUI() hands back.
    auto* hutChip = service->userTagsContainer->child(2)->getComponent<VL_TagCtrl>();
    hutChip->toggleTag();
    service->hideUI();
    EXPECT_EQ(users->activeTags, (std::vector<std::string>{"ski", "hut"}));
    EXPECT_FALSE(panel->activeSelf());
}

// Declutter over screen boxes turned by -45 degrees.
TEST(PoiDeclutter, BoxesAreComparedTurnedByTheLabelAngle) {
    // Both corners are turned and then compared as if they were still minimum and maximum. Turned
    // by -45 degrees, (100,20) lands near (84.9,-56.6), below its own minimum at (0,0), so no
    // overlap is found. The tall box's (20,100) lands near (84.9,56.6), still above, and the
    // overlap stays. The comparison is strict, which is why edges that share x = 10 count as
    // apart.
    struct Case {
        const char* name;
        plat::Vector2 aMin, aMax, bMin, bMax;
        float angle;
        bool overlap;
    };
    const Case cases[] = {
        {"same box", {0, 0}, {10, 10}, {0, 0}, {10, 10}, 0, true},
        {"apart", {0, 0}, {10, 10}, {20, 0}, {30, 10}, 0, false},
        {"touching edges are apart", {0, 0}, {10, 10}, {10, 0}, {20, 10}, 0, false},
        {"wide labels overlapping, upright", {0, 0}, {100, 20}, {50, 10}, {150, 30}, 0, true},
        // Turned, a wide box's min and max corners swap their heights: no longer an overlap.
        {"wide labels overlapping, turned", {0, 0}, {100, 20}, {50, 10}, {150, 30}, 45, false},
        {"tall labels overlapping, turned", {0, 0}, {20, 100}, {10, 50}, {30, 150}, 45, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rotatedBoxesOverlap(c.aMin, c.aMax, c.bMin, c.bMax, c.angle), c.overlap) << c.name;
}

} // namespace
