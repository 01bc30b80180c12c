// Guided tours: the highlight and tooltip geometry on a small UI tree, the click pass-through, and
// both tours on the real map scene's overlay and controls.
#include "app/VL_ExecuteNextFrameService.h"
#include "app/VL_Tutorials.h"
#include "app/scenes/MapGuides.h"
#include "platform/core/Layers.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/ui/UiHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

using namespace plat;

namespace {

// Both anchors sit at the parent's centre, so the position given is that of the pivot measured
// from there. A pivot of (0, 0) with size 80 x 40 at (-200, -100) puts the element's own centre at
// (-160, -80).
RectTransform* element(const std::string& name, SceneObject* parent, Vector2 pivot, Vector2 size,
                       Vector2 at) {
    RectTransform* rt = createUiObject(name, parent);
    rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->setPivot(pivot);
    rt->setSize(size);
    rt->setAnchoredPosition(at);
    return rt;
}

// A tour overlay over a canvas of buttons, as the map scene builds it.
struct TourOverlay : ::testing::Test {
    // Declared before the harness, so the folder is created first and still exists while the world
    // is torn down.
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    SceneObject* ui = nullptr;
    VL_Tutorials* tours = nullptr;

    TourOverlay() {
        Preferences::resetForTests();
        h.world().screen().width = 800;
        h.world().screen().height = 600;
        ui = SceneObject::create("Controls");
        ui->addComponent<Canvas>();
        SceneObject* root = SceneObject::create("Tutorials");
        auto* c = root->addComponent<Canvas>();
        // The higher sorting order puts the overlay in front of the Controls canvas, so a click
        // meets the overlay before the buttons under it.
        c->setSortingOrder(100);
        tours = root->addComponent<VL_Tutorials>();
        RectTransform* container = createUiObject("Container", root);
        // Anchors from corner to corner with no size delta stretch the container over the whole
        // canvas.
        container->setAnchors({0, 0}, {1, 1});
        container->setSizeDelta({0, 0});
        container->sceneObject().addComponent<ui::Image>();
        auto* focus = element("Focus", &container->sceneObject(), {0.5f, 0.5f}, {10, 10}, {0, 0})
                          ->sceneObject()
                          .addComponent<ui::Image>();
        // The highlight image lies over the target, so it must not count as a hit itself.
        focus->setRaycastTarget(false);
        RectTransform* mask = element("Mask", &container->sceneObject(), {0.5f, 0.5f}, {8, 8}, {0, 0});
        mask->sceneObject().addComponent<ui::Image>();
        // The width of 200 enters the expected tooltip positions below as its half, 100; change
        // both together.
        RectTransform* tip = element("ToolTip", &container->sceneObject(), {0.5f, 0.5f}, {200, 50}, {0, 0});
        auto* text = createUiObject("Text", tip)->sceneObject().addComponent<ui::Text>();
        // The component's references are wired by hand here and must be complete before a test
        // calls focusOnRectTransformWithName() or toolTip().
        tours->container = &container->sceneObject();
        tours->focus = focus;
        tours->mask = mask;
        tours->toolTipPanel = tip;
        tours->toolTipText = text;
    }
    ~TourOverlay() override { Preferences::resetForTests(); }

    RectTransform& focusRect() { return tours->focus->rectTransform(); }
};

TEST_F(TourOverlay, HighlightCentresOnTheTargetForAnyPivotAndTheTooltipSitsBesideIt) {
    h.step();
    struct Case {
        Vector2 pivot, size, at;
        float margins;
    };
    // The pivots vary because a highlight that copied the target's position would be right just
    // for the centred one.
    const Case cases[] = {
        {{0.5f, 0.5f}, {80, 40}, {100, 50}, 5},
        {{0, 0}, {80, 40}, {-200, -100}, 5},
        {{1, 1}, {120, 30}, {300, 250}, 0},
        {{0.2f, 0.9f}, {50, 70}, {-20, 10}, 10},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        // Targets of earlier rounds stay in the scene, so each gets a name of its own; a shared
        // name could match an older target.
        RectTransform* target = element("Target" + std::to_string(i++), ui, c.pivot, c.size, c.at);
        // The target was made after the last step, so the layout is brought up to date before its
        // corners are read.
        Canvas::forceUpdateCanvases(h.world());
        const auto corners = target->worldCorners();
        // The mean of two opposite corners is the centre whatever the pivot is.
        const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        tours->focusOnRectTransformWithName(target->sceneObject().name(), c.margins);
        EXPECT_NEAR(focusRect().position().x, centre.x, 1e-3f);
        EXPECT_NEAR(focusRect().position().y, centre.y, 1e-3f);
        // The margin is added once to the whole width, not to each side: 80 with a margin of 5
        // gives 85, which is 2.5 more on either side.
        EXPECT_NEAR(focusRect().width(), c.size.x + c.margins, 1e-3f);
        EXPECT_NEAR(focusRect().height(), c.size.y + c.margins, 1e-3f);
        EXPECT_NEAR(tours->mask->position().x, centre.x, 1e-3f);
        // The mask is 2 smaller than the highlight, 83 against 85 in the first case, which leaves
        // a rim of 1 on each side.
        EXPECT_NEAR(tours->mask->width(), c.size.x + c.margins - 2, 1e-3f);
        EXPECT_NEAR(tours->mask->height(), c.size.y + c.margins - 2, 1e-3f);
        EXPECT_EQ(focusRect().localScale(), (Vector3{1, 1, 1}));

        // The tooltip (200 wide) beside the highlight, from the highlight's anchored position.
        const Vector2 f = focusRect().anchoredPosition();
        const float fw = focusRect().width();
        struct Tip {
            ToolTipPosition pos;
            float v, hShift, x;
        };
        // In the first case the highlight is 85 wide at x = 100. Right gives 100 + 42.5 + 100 + 10
        // = 252.5 and Left gives 100 - 42.5 - 100 - 5 = -47.5. The shift is added with its sign on
        // both sides, so a negative one moves a left tooltip further from the highlight.
        for (Tip t : {Tip{ToolTipPosition::Right, 7, 10, f.x + fw / 2 + 100 + 10},
                      Tip{ToolTipPosition::Left, 0, -5, f.x - fw / 2 - 100 - 5},
                      Tip{ToolTipPosition::Center, -3, 0, f.x}}) {
            tours->toolTip("tip", t.pos, t.v, t.hShift);
            EXPECT_NEAR(tours->toolTipPanel->anchoredPosition().x, t.x, 1e-3f);
            EXPECT_NEAR(tours->toolTipPanel->anchoredPosition().y, f.y + t.v, 1e-3f);
        }
        // Not a position: the text changes, the tooltip stays.
        const Vector2 before = tours->toolTipPanel->anchoredPosition();
        tours->toolTip("other", static_cast<ToolTipPosition>(7), 40, 40);
        EXPECT_EQ(tours->toolTipPanel->anchoredPosition(), before);
        EXPECT_EQ(tours->toolTipText->text(), "other");
    }
}

TEST_F(TourOverlay, AMissingTargetKeepsTheHighlightAndStepsRunOnceEachInOrder) {
    element("Known", ui, {0.5f, 0.5f}, {60, 60}, {50, 50});
    h.step();
    vtest::LogCapture log;
    tours->focusOnRectTransformWithName("Known", 4);
    const Vector3 at = focusRect().position();
    tours->focusOnRectTransformWithName("NotInTheScene", 20);
    EXPECT_EQ(focusRect().position(), at);
    // 60 plus the margin of 4 from the first call. Had the failed call applied its margin of 20,
    // the width would be 80.
    EXPECT_NEAR(focusRect().width(), 64.f, 1e-3f);
    EXPECT_TRUE(log.contains("NotInTheScene"));

    std::string ran;
    tours->tutorialSteps = {[&] { ran += "a"; }, [&] { ran += "b"; }};
    tours->nextStep();
    EXPECT_EQ(ran, ""); // on the next frame, never inside the call
    h.step();
    EXPECT_EQ(ran, "a");
    // One step is left in the queue for three calls within the same frame. Running it more than
    // once would show as "abb".
    tours->nextStep();
    tours->nextStep(); // the queue empties: the third call does nothing
    tours->nextStep();
    h.step();
    EXPECT_EQ(ran, "ab");
}

TEST_F(TourOverlay, ClicksReachEveryElementFromTheHoleOnAndNothingOutsideIt) {
    int low = 0, high = 0, front = 0;
    // Two stacked buttons under the hole both get the click (as the tour passes clicks on).
    RectTransform* lowBtn = element("Low", ui, {0.5f, 0.5f}, {100, 100}, {0, 0});
    // Around the screen centre at x = 400, Low spans 350 to 450, High 370 to 430 and Front 390 to
    // 410. The clicks below are chosen from these ranges.
    lowBtn->sceneObject().addComponent<ui::Image>();
    lowBtn->sceneObject().addComponent<ui::Button>()->onClick().addListener([&] { ++low; });
    RectTransform* highBtn = element("High", ui, {0.5f, 0.5f}, {60, 60}, {0, 0});
    highBtn->sceneObject().addComponent<ui::Image>();
    highBtn->sceneObject().addComponent<ui::Button>()->onClick().addListener([&] { ++high; });
    // A button of the overlay in front of the hole never gets it.
    RectTransform* frontBtn = element("Front", tours->container.get(), {0.5f, 0.5f}, {20, 20}, {0, 0});
    frontBtn->sceneObject().addComponent<ui::Image>();
    frontBtn->sceneObject().addComponent<ui::Button>()->onClick().addListener([&] { ++front; });
    h.step();
    Preferences::deleteKey(VL_Tutorials::kGeneralOverviewKey);
    // The key is not stored yet in the fresh preferences, so the callback runs within the call and
    // opens the overlay with clicks let through.
    tours->ExecuteIfPrefNotSet("someTour", [&] {
        tours->container->setActive(true);
        tours->allowClick = true;
    });
    // No margin, so the hole is exactly as wide as High: 370 to 430. A click at 425 is inside it,
    // one at 445 is outside it but still on Low.
    tours->focusOnRectTransformWithName("High", 0);
    h.step();

    vtest::ui::clickAt(h.world(), {400 + 25, 300}); // inside the hole, beside the front button
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(front, 0);
    vtest::ui::clickAt(h.world(), {400 + 45, 300}); // on the low button, outside the hole
    EXPECT_EQ(low, 1);
    // With clicks disallowed even a click inside the hole is held back, so both counters keep
    // their values.
    tours->allowClick = false;
    vtest::ui::clickAt(h.world(), {400 + 25, 300});
    EXPECT_EQ(high, 1);

    // The key is stored and saved; a second run needs force.
    EXPECT_EQ(Preferences::getInt("someTour"), 1);
    // The preference has to be written out at once, not merely set, so that the tour is not
    // offered again after a restart.
    EXPECT_FALSE(Preferences::hasUnsavedChanges());
    int runs = 0;
    // The stored 1 now stops the callback; passing true as the last argument runs it regardless.
    tours->ExecuteIfPrefNotSet("someTour", [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    tours->ExecuteIfPrefNotSet(
        "someTour", [&] { ++runs; }, true);
    EXPECT_EQ(runs, 1);
}

// ---------------------------------------------------------------- on the map scene

struct MapTours : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;

    // Gives null for a control that exists but is not active, and the tests read that as "closed":
    // countNamed() finds Topos once, while this finds it after the toolbox has opened.
    static SceneObject* find(const char* name) { return World::current().findObject(name); }
    static Vector2 centreOf(const char* name) { return vtest::ui::screenCenter(find(name)); }
    static VL_Tutorials* tours() { return VL_Tutorials::Instance(); }
    // Whether the highlight sits over the named control.
    static bool highlights(const char* name) {
        // Compares centres with a tolerance of half a unit. It does not tell whether the overlay
        // is showing, so tests check the container's state separately.
        const Vector2 c = centreOf(name);
        const Vector3 f = tours()->focus->rectTransform().position();
        return std::abs(f.x - c.x) < 0.5f && std::abs(f.y - c.y) < 0.5f;
    }
    // Reckons with 60 frames a second. Adding 0.5 rounds to the nearest frame, so a product just
    // under a whole number does not lose one: 0.3 s is 18 frames and 3.1 s is 186.
    void frames(float seconds) { h.step(static_cast<int>(seconds * 60 + 0.5f)); }
    // How many objects of the scene, active or not, bear that name.
    static int countNamed(const SceneObject& o, std::string_view name) {
        // Walks the children directly instead of using find(), so inactive objects are counted as
        // well. The name has to match in full: ToolBoxBtn does not count as ToolBox.
        int n = o.name() == name ? 1 : 0;
        for (std::size_t i = 0; i < o.childCount(); ++i)
            n += countNamed(*o.child(i), name);
        return n;
    }
    static int countNamed(std::string_view name) {
        int n = 0;
        for (SceneObject* root : World::current().rootObjects())
            n += countNamed(*root, name);
        return n;
    }
    // Screen rectangles of two active controls share no point.
    static bool apart(const char* a, const char* b) {
        // Corner 0 is the lower left and corner 2 the upper right. Two rectangles are apart when
        // one ends before the other begins on either axis; edges that merely touch count as apart.
        // Both controls must be active, or find() gives null.
        const auto ca = find(a)->getComponent<RectTransform>()->worldCorners();
        const auto cb = find(b)->getComponent<RectTransform>()->worldCorners();
        return ca[2].x <= cb[0].x || cb[2].x <= ca[0].x || ca[2].y <= cb[0].y || cb[2].y <= ca[0].y;
    }
};

TEST_F(MapTours, TheTourTargetsExistOnceAndTheCornerButtonsKeepApart) {
    vtest::MapSceneRun run(h, vtest::MapSceneRun::closedHost());
    h.step();
    // The tours find their targets by name, so a second object with the same name could draw the
    // highlight to the wrong place.
    for (const char* name : {"ToolBoxBtn", "LayerBtn", "Topos", "RouteSuggestions"})
        EXPECT_EQ(countNamed(name), 1) << name;
    EXPECT_EQ(countNamed("ToolBox"), 0);
    // The corners compared below are valid once the layout has been computed.
    Canvas::forceUpdateCanvases(h.world());
    const char* corner[] = {"ToolBoxBtn",  "LayerBtn",    "ShareBtn",   "HelpBtn",
                            "SideMenuBtn", "AirSpaceBtn", "SportButton"};
    for (const char* a : corner) {
        ASSERT_NE(find(a), nullptr) << a;
        // The inner loop runs over the same array, so comparing pointers is enough to skip a
        // control paired with itself.
        for (const char* b : corner)
            if (a != b) {
                EXPECT_TRUE(apart(a, b)) << a << " / " << b;
            }
    }
}

TEST_F(MapTours, TheGeneralTourStartsHalfASecondIntoTheFirstVisitAndFollowsTheClicks) {
    vtest::MapSceneRun run(h, vtest::MapSceneRun::closedHost());
    Preferences::deleteKey(VL_Tutorials::kGeneralOverviewKey); // a first visit
    SceneObject* container = tours()->container.get();
    ASSERT_NE(container, nullptr);
    EXPECT_FALSE(container->activeSelf());
    // The two waits bracket the start at half a second: 18 frames are too few, 36 are enough.
    frames(0.3f);
    EXPECT_FALSE(container->activeSelf());
    frames(0.3f);
    ASSERT_TRUE(container->activeSelf());
    EXPECT_EQ(Preferences::getInt(VL_Tutorials::kGeneralOverviewKey), 1);
    // The file has to exist as soon as the tour begins, so a visit that is cut short still counts.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / std::string(Preferences::kFileName)));
    EXPECT_TRUE(highlights("ToolBoxBtn"));
    EXPECT_EQ(tours()->toolTipText->text(), "Click here to discover the different tools");

    // Outside the hole: nothing happens.
    vtest::ui::clickAt(h.world(), {50, 240});
    h.step();
    // A toolbox that is still closed shows that the click did not get through to the button.
    EXPECT_EQ(find("Topos"), nullptr);
    EXPECT_TRUE(highlights("ToolBoxBtn"));

    // Inside it: the toolbox fans out its buttons and, once they are in place, the tour moves to
    // the layer button.
    vtest::ui::clickAt(h.world(), centreOf("ToolBoxBtn"));
    h.step();
    EXPECT_NE(find("Topos"), nullptr);
    EXPECT_NE(find("AirspaceToolBtn"), nullptr);
    // 12 frames for the buttons to reach their places; the tour moves on after that, not at the
    // click.
    frames(0.2f);
    EXPECT_TRUE(highlights("LayerBtn"));
    EXPECT_EQ(tours()->toolTipText->text(), "Or here to choose for some maps");
    vtest::ui::clickAt(h.world(), centreOf("LayerBtn"));
    h.step();
    // The layer button is the last target, so clicking it closes the overlay.
    EXPECT_FALSE(container->activeSelf());

    // Asking again does nothing: the tour ran on this installation.
    tours()->startGeneralOverviewTutorial();
    // Tour steps run on a later frame, so the overlay is checked after a step; a check straight
    // after the call could miss a late start.
    h.step();
    EXPECT_FALSE(container->activeSelf());
}

TEST_F(MapTours, TheRouteTourSwallowsClicksOnItsTimedStepsAndAdvancesEveryThreeSeconds) {
    vtest::MapSceneRun run(h, vtest::MapSceneRun::closedHost());
    int filters = 0;
    h.step();
    tours()->startRouteSuggestionTutorial();
    h.step();
    EXPECT_EQ(find("Topos"), nullptr); // the tour starts with the toolbox closed
    SceneObject* container = tours()->container.get();
    ASSERT_TRUE(container->activeSelf());
    EXPECT_TRUE(highlights("ToolBoxBtn"));
    vtest::ui::clickAt(h.world(), centreOf("ToolBoxBtn"));
    // As in the general tour, the buttons need time to fan out before Topos can be highlighted.
    frames(0.2f);
    EXPECT_TRUE(highlights("Topos"));
    EXPECT_EQ(find("RouteSuggestions"), nullptr);
    vtest::ui::clickAt(h.world(), centreOf("Topos"));
    h.step();
    ASSERT_NE(find("RouteSuggestions"), nullptr);
    EXPECT_TRUE(highlights("Vallora_Vertical_ScrollView_limited_width"));
    // From here the tour advances by time, and clicks are held back although the highlight is over
    // a real control.
    EXPECT_FALSE(tours()->allowClick);
    // Listens on the scene's own button, so the counter shows whether a click gets through the
    // overlay.
    find("Filtres")->getComponent<ui::Button>()->onClick().addListener([&] { ++filters; });

    // The extra 0.1 s puts the check just past the change at 3 s. The later waits of 3.0 s keep
    // that lead, so they land shortly after 6 s and 9 s and not on the very frame of the change.
    frames(3.1f);
    EXPECT_TRUE(highlights("Filtres"));
    EXPECT_EQ(tours()->toolTipText->text(), "You can filter the routes by going here");
    vtest::ui::clickAt(h.world(), centreOf("Filtres")); // swallowed
    h.step();
    EXPECT_EQ(filters, 0);
    // The swallowed click must not advance the tour either; just the timer does.
    EXPECT_TRUE(highlights("Filtres"));
    frames(3.0f);
    EXPECT_TRUE(highlights("Cartes"));
    // The third timed step ends here, and with it the tour: the overlay closes without a click.
    frames(3.0f);
    EXPECT_FALSE(container->activeSelf());
    EXPECT_EQ(Preferences::getInt(VL_Tutorials::kRouteSuggestionKey), 1);
}

} // namespace
