// The live-data dashboard's texts and the position marker's heading, on the map scene.
#include "tests/tracks/RecordingFixture.h"

#include "app/VL_UnitSystemConvertion.h"
#include "engine/geo/VL_Location.h"
#include "engine/geo/VL_MesureUtils.h"
#include "layers/features/KaltoMarker.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "tracks/KaltoUserMarkerDisplay.h"
#include "tracks/LiveDataDisplayService.h"
#include "tracks/VL_RouteFollowService.h"
#include "tracks/VL_TrackRecorderService.h"
#include "tracks/VL_UserTrackLiveStatsComputer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Taken from the formatter's own constant, so the expected texts follow it if the separator
// changes.
const std::string nb(kFrenchGroupSeparator);

TEST(LiveDashboard, FrenchNumberTexts) {
    struct Case {
        double value;
        const char* format;
        std::string text;
    };
    // Rounding comes before grouping: 999.96 with one decimal becomes 1000,0 and so gains a
    // separator. F1 leaves the groups out, and n without a digit count gives two decimals.
    const Case table[] = {
        {1234.5, "n1", "1" + nb + "234,5"},
        {1234567.891, "n2", "1" + nb + "234" + nb + "567,89"},
        {36.0, "n0", "36"},
        {6.21371, "n0", "6"},
        {-350, "n0", "-350"},
        {0.5, "n0", "1"},  // halves away from zero
        {-0.2, "n0", "0"}, // no sign on a zero
        {999.96, "n1", "1" + nb + "000,0"},
        {1234.5, "F1", "1234,5"},
        {3.14159, "0.00", "3,14"},
        {12345.6, "#,##0.0", "12" + nb + "345,6"},
        {2.5, "n", "2,50"},
    };
    for (const Case& c : table)
        EXPECT_EQ(frenchNumberText(c.value, c.format), c.text) << c.value << " " << c.format;
}

// Whole hours: 25 h reads 25:00:00 (not the hour component 01:00:00), so the follower's one-day cap
// reads 24:00:00 rather than 00:00:00.
TEST(LiveDashboard, TimesShowTotalHours) {
    using plat::TimeSpan;
    // 3723 s is 3600 + 2 * 60 + 3.
    EXPECT_EQ(liveTimeText(TimeSpan::fromSeconds(3723)), "01:02:03");
    EXPECT_EQ(liveTimeText(TimeSpan::fromSeconds(25 * 3600)), "25:00:00");
    EXPECT_EQ(liveTimeText(TimeSpan::fromSeconds(86400)), "24:00:00");
    EXPECT_EQ(liveTimeText(TimeSpan{}), "00:00:00");
    // A negative span is shown as zero, without a sign.
    EXPECT_EQ(liveTimeText(TimeSpan::fromSeconds(-5)), "00:00:00");
}

// Points along the equator `metres` apart, one a second, at the given altitudes.
std::shared_ptr<VL_UserTrackLiveStatsComputer> statsOf(float metres, const std::vector<float>& altitudes) {
    auto stats = std::make_shared<VL_UserTrackLiveStatsComputer>();
    const plat::DateTime t0(2024, 6, 1, 8, 0, 0, 0, plat::DateTimeKind::Utc);
    // Degrees of longitude per step: the divisor is the length of one degree along the equator,
    // about 111 km, so 10 m is about 0.00009 degrees. This holds only at latitude 0, where no
    // cosine is needed.
    const float step = metres / (VL_MesureUtils::kEarthRadius * VL_MesureUtils::kDeg2Rad);
    // Point i is stamped i seconds after the start, so the metres between points are also the
    // speed in m/s.
    for (std::size_t i = 0; i < altitudes.size(); ++i)
        stats->addPoint(std::make_shared<VL_Location>(0.f, step * static_cast<float>(i), altitudes[i],
                                                      t0.addSeconds(static_cast<double>(i))));
    return stats;
}

TEST(LiveDashboard, TilesOnTheMapScene) {
    vtest::RecordingScene scene;
    plat::World& w = scene.harness.world();
    VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
    auto tiles = w.findObjectsOfType<VL_LiveDataDisplayCtrl>(true);
    ASSERT_EQ(tiles.size(), 11u);
    auto* main = w.findObjectOfType<VL_LiveDataDisplayMainCtrl>(true);
    ASSERT_NE(main, nullptr);
    rec->startNewRecord(nullptr, nullptr);
    // The tiles take up new values as frames run, so each change in this test is followed by a
    // short advance before the texts are read.
    scene.advance(0.1);
    // Before any route has been followed: 0 and 00:00:00; the stop button, not the follow controls.
    for (VL_LiveDataDisplayCtrl* t : tiles) {
        // Each of the three remaining figures has its own zero: a time, a distance with two
        // decimals and a whole number of metres.
        if (t->dataToDisplay == LiveDataTypes::routeRemainingTime) {
            EXPECT_EQ(t->valueText(), "00:00:00");
        } else if (t->dataToDisplay == LiveDataTypes::routeRemainingDistance) {
            EXPECT_EQ(t->valueText(), "0,00");
        } else if (t->dataToDisplay == LiveDataTypes::routeRemainingElevation) {
            EXPECT_EQ(t->valueText(), "0");
        }
    }
    EXPECT_FALSE(main->target->activeSelf());
    EXPECT_TRUE(main->trackRecordStopBtn->activeSelf());
    // The cases below hand the tiles statistics of their own: no fix may reach them.
    rec->stopRecord(false);

    // One tile, set as a scene would set it, per case.
    plat::SceneObject* obj = plat::SceneObject::create("TestTile");
    auto* tile = obj->addComponent<VL_LiveDataDisplayCtrl>();
    tile->value = obj->addComponent<plat::ui::Text>();
    plat::SceneObject* labelObj = plat::SceneObject::create("TestLabel");
    tile->label = labelObj->addComponent<plat::ui::Text>();
    tile->titleTerm = "LiveData/speed";
    struct Case {
        const char* what;
        SystemOfMeasure system;
        LiveDataTypes figure;
        UnitOfMeasure unit;
        std::shared_ptr<VL_UserTrackLiveStatsComputer> stats;
        std::string value, unitText;
    };
    const std::vector<float> flat(12, 100.f);
    // Eight points from 1000 down to 650 make seven drops of 50 m, the 350 m the table expects.
    std::vector<float> down;
    for (int i = 0; i < 8; ++i)
        down.push_back(1000.f - 50.f * static_cast<float>(i));
    // The distance case has 11 points 1000 m apart, so 10 steps and 10 km, which is 6.2 miles and
    // reads 6. Descent is shown as a negative number.
    const Case table[] = {
        {"10 m/s is 36 km/h", SystemOfMeasure::Metric, LiveDataTypes::instantSpeed, UnitOfMeasure::speed,
         statsOf(10, flat), "36", "km/h"},
        {"10 km is 6 mi", SystemOfMeasure::Imperial, LiveDataTypes::totalDistance, UnitOfMeasure::distance,
         statsOf(1000, std::vector<float>(11, 0.f)), "6", "mi"},
        {"a unit of none is not converted", SystemOfMeasure::Imperial, LiveDataTypes::altitude,
         UnitOfMeasure::none, statsOf(10, flat), "100", ""},
        {"350 m of descent", SystemOfMeasure::Metric, LiveDataTypes::totalElvationLoss,
         UnitOfMeasure::altitude, statsOf(10, down), "-350", "m"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // The unit system and the statistics must be in place before the advance below, which
        // refreshes the tile with both.
        VL_UnitSystemConvertion::setSystemOfMeasure(c.system);
        rec->statsComputer = c.stats;
        tile->dataToDisplay = c.figure;
        tile->dataUnit = c.unit;
        scene.advance(0.1);
        EXPECT_EQ(tile->value->text(), c.value);
        const std::string title = plat::LocalizationManager::instance().getTranslation("LiveData/speed");
        // Without a unit the label is the bare title, with no empty brackets.
        EXPECT_EQ(tile->label->text(), c.unitText.empty() ? title : title + " (" + c.unitText + ")");
    }
    // 100 m of climb is 328 ft.
    VL_UnitSystemConvertion::setSystemOfMeasure(SystemOfMeasure::Imperial);
    // Altitudes 0, 50 and 100: two climbs of 50 m, and 100 m is 328.08 ft.
    std::vector<float> up;
    for (int i = 0; i < 3; ++i)
        up.push_back(50.f * static_cast<float>(i));
    rec->statsComputer = statsOf(10, up);
    tile->dataToDisplay = LiveDataTypes::totalElevationGain;
    tile->dataUnit = UnitOfMeasure::altitude;
    scene.advance(0.1);
    EXPECT_EQ(tile->value->text(), "328");
    // The unit system is a static setting, so it is put back to metric for whatever runs next.
    VL_UnitSystemConvertion::setSystemOfMeasure(SystemOfMeasure::Metric);

    // Elapsed time of 1 h 2 min 3 s.
    rec->startTime = plat::DateTime::now().addSeconds(-3723);
    tile->dataToDisplay = LiveDataTypes::time;
    scene.advance(0.1);
    // The clock runs on between setting the start and reading the text, so the last digit is left
    // out; the check holds while the seconds stay between 03 and 09.
    EXPECT_EQ(tile->value->text().substr(0, 7), "01:02:0");

    // Follow mode swaps the controls.
    auto route = std::make_shared<VL_UserTrack>(std::make_shared<VL_LocationList>(
        VL_LocationList{std::make_shared<VL_Location>(45.9f, 6.87f, 1000.f),
                        std::make_shared<VL_Location>(45.91f, 6.87f, 1000.f)}));
    LiveDataDisplayService::Instance()->show();
    VL_RouteFollowService::Instance()->startRouteFollow(route);
    scene.advance(0.1);
    EXPECT_TRUE(main->target->activeSelf());
    EXPECT_FALSE(main->trackRecordStopBtn->activeSelf());
    // Its stop question: quit stops without saving.
    main->stopRouteFollow();
    // Makes sure there is exactly one box before the checks below index it.
    ASSERT_EQ(scene.boxes().size(), 1u);
    auto& loc = plat::LocalizationManager::instance();
    EXPECT_EQ(vtest::RecordingScene::boxText(scene.boxes()[0]),
              loc.getTranslation("RouteFollow/StopQuestion"));
    // The order of the labels matters, because the press below picks its button by index: 0 is
    // quit.
    EXPECT_EQ(vtest::RecordingScene::buttonLabels(scene.boxes()[0]),
              (std::vector<std::string>{loc.getTranslation("RouteFollow/Quit"),
                                        loc.getTranslation("RouteFollow/Save")}));
    vtest::RecordingScene::press(scene.boxes()[0], 0);
    // Quitting ends the recording and the follow mode together, and the empty preview list shows
    // that no track was offered for saving.
    EXPECT_FALSE(rec->isRecording);
    EXPECT_FALSE(VL_RouteFollowService::Instance()->isInFollowMode());
    EXPECT_TRUE(scene.previews.empty());
}

// The screen box of a UI element: min and max corners.
std::optional<std::pair<plat::Vector2, plat::Vector2>> screenBox(const plat::SceneObject& o) {
    // Gives no box when the object has no RectTransform or its corners cannot be placed on the
    // screen; callers skip such objects.
    auto* rt = o.getComponent<plat::RectTransform>();
    auto q = rt ? rt->screenCorners() : std::nullopt;
    if (!q) return std::nullopt;
    // Both corners start at the first point and widen over all of them, so the box also encloses a
    // rotated element.
    plat::Vector2 lo = (*q)[0], hi = (*q)[0];
    for (const plat::Vector2& c : *q) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return std::pair{lo, hi};
}

// Walks up the parents to the root. An object counts as inside itself.
bool inside(const plat::SceneObject* o, const plat::SceneObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

TEST(LiveDashboard, LeavesTheMapsButtonsFree) {
    vtest::RecordingScene scene;
    plat::World& w = scene.harness.world();
    VL_TrackRecorderService::Instance()->startNewRecord(nullptr, nullptr);
    scene.advance(0.1);
    // Starting the record has to bring up the dashboard; otherwise there would be nothing to
    // compare the buttons with.
    plat::SceneObject* dashboard = LiveDataDisplayService::Instance()->canvas.get();
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(dashboard->activeInHierarchy());
    int mapButtons = 0;
    for (plat::ui::Button* b : w.findObjectsOfType<plat::ui::Button>()) {
        const plat::SceneObject& button = b->sceneObject();
        // Hidden buttons cannot be covered, and the dashboard's own buttons naturally lie within
        // it.
        if (!button.activeInHierarchy() || inside(&button, dashboard)) continue;
        const auto box = screenBox(button);
        if (!box) continue;
        ++mapButtons;
        // The dashboard's direct children are measured one by one rather than the dashboard as a
        // whole, so the gaps between them count as free.
        for (std::size_t i = 0; i < dashboard->childCount(); ++i) {
            const plat::SceneObject& part = *dashboard->child(i);
            const auto partBox = part.activeInHierarchy() ? screenBox(part) : std::nullopt;
            if (!partBox) continue;
            // The comparisons are strict, so boxes that merely touch do not overlap: one ending at
            // x = 10 leaves room for one starting at 10.
            const bool overlap = box->first.x < partBox->second.x && partBox->first.x < box->second.x &&
                                 box->first.y < partBox->second.y && partBox->first.y < box->second.y;
            EXPECT_FALSE(overlap) << button.name() << " under the dashboard's " << part.name();
        }
    }
    // The side and top buttons of the map, at the least.
    EXPECT_GE(mapButtons, 5);
    VL_TrackRecorderService::Instance()->stopRecord(false);
}

// The shortest way between two headings, from 0 to 180. The 540 keeps the remainder from going
// negative for ordinary headings: 359 and 0 give 899, which leaves 179, and 179 - 180 is one
// degree.
float angleGap(float a, float b) {
    const float d = std::fabs(std::fmod(a - b + 540.f, 360.f) - 180.f);
    return d;
}

TEST(UserMarker, CircularMean) {
    // A plain mean of 350 and 10 would be 180, the opposite direction. The gap is measured on the
    // circle because the result may come out just under 360 instead of 0.
    EXPECT_LT(angleGap(KaltoUserMarkerDisplay::CalculateCircularAverage(std::vector<float>{350, 10}), 0),
              1e-3f);
    EXPECT_EQ(KaltoUserMarkerDisplay::CalculateCircularAverage(std::vector<float>{}), 0.f);
    EXPECT_NEAR(KaltoUserMarkerDisplay::CalculateCircularAverage(std::vector<float>{80, 100}), 90.f, 1e-3f);
    EXPECT_NEAR(KaltoUserMarkerDisplay::NormalizeHeading(-90), 270.f, 1e-4f);
    EXPECT_NEAR(KaltoUserMarkerDisplay::NormalizeHeading(370), 10.f, 1e-4f);
}

// Follows one marker through its life: none before the first foreground fix, then a bearing taken
// from the fix, from averaged compass readings, and from the fix again. The steps build on each
// other, so their order matters.
TEST(UserMarker, FixesAndCompassHeadings) {
    vtest::RecordingOptions o;
    o.permissionGranted = false; // no engine fixes: the test sends its own
    o.permission = plat::PermissionAnswer::Denied;
    vtest::RecordingScene scene(o);
    plat::World& w = scene.harness.world();
    KaltoUserMarkerDisplay* display = KaltoUserMarkerDisplay::Instance();
    EXPECT_EQ(display->getMarker(), nullptr);
    // Must be accepted while there is no marker.
    display->enableMarkerDisplay(false); // nothing to hide yet
    // A positive accuracy marks the readings as valid; the -1 further down marks them as invalid.
    w.input().setCompassHeadingAccuracy(5);
    scene.advance(0.5);
    EXPECT_TRUE(display->headingValues.empty()); // no marker, no heading update

    auto fix = std::make_shared<VL_Location>(45.9f, 6.87f, 1000.f, 45.f, plat::DateTime::now());
    display->updateMarker(fix, true); // a background fix is ignored
    EXPECT_EQ(display->getMarker(), nullptr);
    display->updateMarker(fix, false);
    KaltoMarker* marker = display->getMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->displayMode, KaltoMarkerDisplayMode::EllipsoidTangent);
    EXPECT_TRUE(marker->displayVerticalLine);
    EXPECT_NEAR(marker->location->lat, 45.9f, 1e-5f);
    // No frame has run since the marker appeared, so the bearing is still the one of the fix.
    EXPECT_FLOAT_EQ(marker->location->bearing, 45.f);

    // One reading of 180, then 90 of 90: the 91st valid reading pushes out the first.
    w.input().setCompassTrueHeading(180);
    // Each advance of 0.1 adds one reading to the list, which the counts below rely on.
    scene.advance(0.1);
    EXPECT_NEAR(marker->location->bearing, 180.f, 1e-3f);
    w.input().setCompassTrueHeading(-270); // 90, normalised
    for (int i = 0; i < 89; ++i)
        scene.advance(0.1);
    EXPECT_EQ(display->headingValues.size(), 90u);
    // The list holds one 180 and 89 readings of 90, whose circular mean is about 90.64, so the
    // first reading still shows.
    EXPECT_GT(marker->location->bearing, 90.5f);
    scene.advance(0.1);
    // The size stays at 90 while the mean drops to exactly 90: the oldest reading has left the
    // list.
    EXPECT_EQ(display->headingValues.size(), 90u);
    EXPECT_NEAR(marker->location->bearing, 90.f, 1e-3f);

    // A compass without a valid reading, from an empty list: heading 0 every frame.
    display->headingValues.clear();
    w.input().setCompassHeadingAccuracy(-1);
    // Puts the bearing back to 45 first, so the 0 read below must come from the frame's heading
    // update; the circular average of an empty list is 0.
    display->updateMarker(fix, false);
    scene.advance(0.1);
    EXPECT_EQ(marker->location->bearing, 0.f);
    // Cleared heading: the fix's bearing stays.
    display->enableHeading = false;
    display->updateMarker(fix, false);
    scene.advance(0.1);
    EXPECT_FLOAT_EQ(marker->location->bearing, 45.f);
    // The same call that did nothing without a marker now hides the existing one.
    display->enableMarkerDisplay(false);
    EXPECT_FALSE(marker->isShowing());
}

} // namespace
