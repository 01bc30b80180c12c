// The satellite-date panel: the date steps of its three inputs, the mosaic's week range, and the
// switch of the real map scene's dated mosaic layer.
#include "app/VL_CustomSettingsInput.h"
#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "engine/providers/Sentinel2ImageryProvider.h"
#include "layers/VL_ViewSeam.h"
#include "layers/panels/VL_ToggleSentinelMapLayer.h"
#include "layers/panels/VL_sentinelUICtrl.h"
#include "platform/core/SceneObject.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tracks/VL_RouteComputationCtrl.h"

#include <gtest/gtest.h>

namespace {

// The result of make is dereferenced without a check, so pass only dates that exist; 31 February
// would have no value to read.
plat::DateTime local(int y, int m, int d, int hh = 0) {
    return *plat::DateTime::make(y, m, d, hh, 0, 0, 0, plat::DateTimeKind::Local);
}

std::string ymd(const plat::DateTime& t) {
    return t.format("yyyy-MM-dd");
}

// Builds the panel by hand, with a fixed clock and a list of the views it asks for. The view
// handler is shared by the whole program and points back at this object, so a Panel must stay
// where it was built and must not be copied.
struct Panel {
    plat::SceneObject* view = nullptr;
    VL_sentinelUICtrl* ctrl = nullptr;
    VL_CustomSettingsInput *day = nullptr, *month = nullptr, *year = nullptr;
    std::vector<std::string> views;

    // Without this reset the shared handler would keep a pointer to a destroyed Panel, and a later
    // view request would write through it.
    ~Panel() { VL_ViewSeam::handler() = {}; }
    explicit Panel(plat::DateTime now) {
        view = plat::SceneObject::create("SentinelUI");
        // The view stays inactive while its parts are put together, so the controller does not
        // start before its inputs, clock and backgrounds are assigned. The tests switch it on
        // afterwards.
        view->setActive(false);
        auto input = [this](const char* name) {
            return plat::SceneObject::create(name, view)->addComponent<VL_CustomSettingsInput>();
        };
        day = input("Day");
        month = input("Month");
        year = input("Year");
        ctrl = view->addComponent<VL_sentinelUICtrl>();
        ctrl->day = day;
        ctrl->month = month;
        ctrl->year = year;
        ctrl->now = [now] { return now; };
        VL_ViewSeam::handler() = [this](const std::string& v) { views.push_back(v); };
        ctrl->monthBtnBackground = plat::SceneObject::create("MonthBg", view);
        ctrl->weekBtnBackground = plat::SceneObject::create("WeekBg", view);
    }
    // Writes the raw numbers and does not tell the controller, so impossible values such as day 32
    // or month 13 stay in place until dateValueChanged or applyChanges looks at them.
    void set(int d, int m, int y) {
        day->defaultValue = static_cast<float>(d);
        month->defaultValue = static_cast<float>(m);
        year->defaultValue = static_cast<float>(y);
    }
    std::string shown() const {
        return std::to_string(static_cast<int>(year->defaultValue)) + "-" +
               std::to_string(static_cast<int>(month->defaultValue)) + "-" +
               std::to_string(static_cast<int>(day->defaultValue));
    }
};

TEST(SatelliteDatePanel, InputStepsStayWithinTheAllowedRange) {
    vtest::SceneHarness h;
    const plat::DateTime now = local(2024, 5, 20, 12);
    struct Case {
        const char* what;
        plat::DateTime from;
        int d, m, y; // the inputs after the user's change
        std::string want;
    };
    // The result depends on which input moved, not only on the numbers. Day 32 set from 31 January
    // rolls over to 1 February, whereas 31 March with the month moved to 4 is held at 30 April and
    // does not spill into 1 May.
    const Case cases[] = {
        {"day 31 to 32 moves to the next month's first", local(2024, 1, 31), 32, 1, 2024, "2024-2-1"},
        {"day 1 to 0 goes back to the month's last", local(2024, 3, 1), 0, 3, 2024, "2024-2-29"},
        {"a month step keeps the day within the month", local(2024, 3, 31), 31, 4, 2024, "2024-4-30"},
        {"month 12 to 13 is January of the next year", local(2023, 12, 5), 5, 13, 2023, "2024-1-5"},
        {"a fractional input is cut", local(2024, 3, 10), 12, 3, 2024, "2024-3-12"},
        {"the future becomes today", local(2024, 5, 10), 10, 5, 2025, "2024-5-20"},
        {"before 2023 becomes the first of January 2023", local(2023, 6, 1), 1, 6, 2022, "2023-1-1"},
        {"far outside the calendar is held at the edges", local(2023, 6, 1), 1, 6, -5000000, "2023-1-1"},
    };
    Panel p(now);
    p.view->setActive(true);
    h.step();
    EXPECT_EQ(p.shown(), "2024-5-20") << "at start the inputs show today";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One Panel serves all cases, so the date held by the controller and the inputs are both
        // put back to the starting date. A leftover from the case before would make the step be
        // measured from the wrong day.
        p.ctrl->currentDate = c.from;
        p.ctrl->writeDate(c.from);
        p.set(c.d, c.m, c.y);
        // The table holds whole numbers, so this case's 12 is replaced by 12.9 here. The expected
        // day is 12: the fraction is dropped, and rounding would give 13.
        if (std::string(c.what).find("fraction") != std::string::npos) p.day->defaultValue = 12.9f;
        p.ctrl->dateValueChanged();
        EXPECT_EQ(p.shown(), c.want);
        // The remembered day, month and year must hold the corrected date and not the raw input,
        // since they are what the next change is compared with.
        EXPECT_EQ(std::to_string(p.ctrl->lastYear) + "-" + std::to_string(p.ctrl->lastMonth) + "-" +
                      std::to_string(p.ctrl->lastDay),
                  c.want);
    }
}

TEST(SatelliteDatePanel, TheMosaicEndsOnTheMondayOfTheWeek) {
    struct Case {
        plat::DateTime date;
        const char *end, *monthlyStart, *weeklyStart;
    };
    // The end is the Monday on or before the date, with Sunday as the last day of its week: 10
    // March 2024 goes back to 4 March. The monthly start lies 28 days before that, 5 February, and
    // the weekly start 7 days before, 26 February. The last case checks the same count across a
    // year's end.
    for (const Case& c : {Case{local(2024, 3, 10), "2024-03-04", "2024-02-05", "2024-02-26"}, // a Sunday
                          Case{local(2024, 3, 4), "2024-03-04", "2024-02-05", "2024-02-26"},  // the Monday
                          Case{local(2024, 3, 9), "2024-03-04", "2024-02-05", "2024-02-26"},  // Saturday
                          Case{local(2023, 1, 1), "2022-12-26", "2022-11-28", "2022-12-19"}}) {
        const auto monthly = VL_sentinelUICtrl::mosaicRange(c.date, true);
        const auto weekly = VL_sentinelUICtrl::mosaicRange(c.date, false);
        EXPECT_EQ(ymd(monthly.end), c.end);
        EXPECT_EQ(ymd(monthly.start), c.monthlyStart);
        EXPECT_EQ(ymd(weekly.start), c.weeklyStart);
    }
}

TEST(SatelliteDatePanel, ApplyingSwitchesTheMapsDatedMosaicAtOnce) {
    // Declared first and therefore destroyed last, so the folder is still there while the map
    // scene is taken down.
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    vtest::MapSceneRun run(h, vtest::MapSceneRun::closedHost());
    run.frame();
    KaltoImageryProviderSwitcher* chooser = KaltoImageryProviderSwitcher::Instance();
    ASSERT_NE(chooser, nullptr);
    int mosaicIndex = -1;
    // The layer is found by type because its place in the list is not fixed. The index found also
    // serves as its provider ID in the calls below.
    for (std::size_t i = 0; i < chooser->imageryProviders.size(); ++i)
        if (dynamic_cast<Sentinel2ImageryProvider*>(chooser->imageryProviders[i].get()))
            mosaicIndex = static_cast<int>(i);
    ASSERT_GE(mosaicIndex, 0) << "the map lists a dated mosaic layer";
    // If the mosaic were already the current layer, the switch checked later would prove nothing.
    ASSERT_NE(chooser->getCurrentProviderID(), mosaicIndex);
    auto* mosaic = dynamic_cast<Sentinel2ImageryProvider*>(chooser->getProviderByID(mosaicIndex));

    Panel p(local(2024, 5, 20, 12));
    p.view->setActive(true);
    run.frame();
    EXPECT_FALSE(VL_RouteComputationCtrl::Instance()->enableDoubleTapDetection);
    EXPECT_TRUE(p.ctrl->monthBtnBackground->activeSelf());
    EXPECT_FALSE(p.ctrl->weekBtnBackground->activeSelf());

    // Not a date: nothing changes.
    const std::string before = mosaic->end_date;
    // The inputs are set directly, so the correction in dateValueChanged never sees 31 February.
    // applyChanges has to turn it down by itself and leave the dates, the layer and the view
    // alone.
    p.set(31, 2, 2024);
    p.ctrl->applyChanges();
    EXPECT_EQ(mosaic->end_date, before);
    EXPECT_NE(chooser->getCurrentProviderID(), mosaicIndex);
    EXPECT_TRUE(p.views.empty());

    p.set(10, 3, 2024);
    p.ctrl->applyChanges();
    EXPECT_EQ(mosaic->end_date, "2024-03-04");
    EXPECT_EQ(mosaic->start_date, "2024-02-05");
    EXPECT_EQ(chooser->getCurrentProviderID(), mosaicIndex) << "switched in the same frame";
    EXPECT_EQ(p.views, std::vector<std::string>{""});

    // Choosing the weekly range moves the highlight on the next frame, but the mosaic's start date
    // is read only after applyChanges. The inputs still hold 10 March, so the start becomes 4
    // March less 7 days.
    p.ctrl->setWeekly();
    run.frame();
    EXPECT_FALSE(p.ctrl->monthBtnBackground->activeSelf());
    EXPECT_TRUE(p.ctrl->weekBtnBackground->activeSelf());
    p.ctrl->applyChanges();
    EXPECT_EQ(mosaic->start_date, "2024-02-26");

    p.view->setActive(false);
    // No frame runs between hiding the panel and this check, so the double tap must be given back
    // as part of the hiding itself.
    EXPECT_TRUE(VL_RouteComputationCtrl::Instance()->enableDoubleTapDetection);

    plat::SceneObject::create("SentinelButton")
        ->addComponent<VL_ToggleSentinelMapLayer>()
        ->showSentinelMapLayer();
    EXPECT_EQ(VL_ViewSeam::currentView(), "SentinelUI");
}

// Only the bare harness is set up here, with no map scene and so no mosaic layer to switch. The
// date is valid, so an empty view list shows that the missing layer alone stops the panel from
// asking for another view.
TEST(SatelliteDatePanel, WithoutAMosaicLayerApplyingOnlyLogs) {
    vtest::SceneHarness h;
    Panel p(local(2024, 5, 20, 12));
    p.view->setActive(true);
    h.step();
    p.set(10, 3, 2024);
    p.ctrl->applyChanges();
    EXPECT_TRUE(p.views.empty());
}

} // namespace
