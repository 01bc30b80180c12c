/*
 * Checks how anchors, pivot, anchored position, size, scale and rotation combine into the
 * rectangle an element covers on the screen. The first tests go from the settings to the result;
 * later ones go back from local, world or screen positions to the anchored position, or carry a
 * point between two branches of the tree. Positions are derived from the parent, so a change to
 * the canvas scale or the screen width moves the elements without touching their own settings.
 * Overlay canvases map straight to pixels, while a world-space canvas needs a projection function
 * first.
 */
#include "tests/platform/ui/UiFixture.h"

using namespace plat;
using vtest::screenRect;

namespace {

// One row of the placement table: the settings for a child, and the rectangle they must give
// inside the parent used by the test.
struct AnchorCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    ui::Rect expected; // on the screen
};

struct RectTransformTest : vtest::UiTest {};

} // namespace

// The parent covers (100, 50)-(500, 250) on an 800 x 600 screen at scale 1.
TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheChildInItsParent) {
    // The anchors pick a rectangle in the parent, sizeDelta is added to its size, and
    // anchoredPosition moves the pivot from its matching point there. For "stretched with margins"
    // the size is 400 - 20 by 200 - 10 = 380 x 190, which leaves 10 and 5 on each side. For "top
    // strip" the pivot is on the top edge at 250 - 5 = 245, so a height of 40 starts at y 205.
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 30}, {110, 70, 50, 30}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {50, 30}, {440, 200, 50, 30}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 55, 380, 190}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 40}, {100, 205, 400, 40}},
        {"split anchors, pivot at the lower left",
         {0.25f, 0},
         {0.75f, 1},
         {0, 0},
         {5, 0},
         {0, 0},
         {205, 50, 200, 200}},
        {"pivot at the lower right",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {1, 0},
         {0, 0},
         {60, 20},
         {240, 150, 60, 20}},
    };
    RectTransform* root = canvas("C");
    RectTransform* parent = panel(root, "Parent", 100, 50, 400, 200);
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = createUiObject("Child", parent);
        rt->setAnchors(c.anchorMin, c.anchorMax);
        rt->setPivot(c.pivot);
        rt->setAnchoredPosition(c.anchoredPosition);
        rt->setSizeDelta(c.sizeDelta);
        EXPECT_RECT_NEAR(screenRect(rt), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
        EXPECT_NEAR(rt->rect().width, c.expected.width, 1e-3f);
        // The object's Transform follows the derived pivot position.
        Vector3 pivotWorld = rt->position();
        EXPECT_NEAR(rt->transform().position().x, pivotWorld.x, 1e-3f);
        EXPECT_NEAR(rt->transform().position().y, pivotWorld.y, 1e-3f);
        // Each row builds its own child, so no setting carries over from the row before.
        h.world().destroy(&rt->sceneObject());
    }
}

TEST_F(RectTransformTest, ScaleFactorMapsCanvasUnitsToPixelsAndKeepsCornerAnchors) {
    // At scale 2 the 800 x 600 screen is 400 x 300 canvas units, and the element's settings are
    // given in those units.
    RectTransform* root = canvas("C", 0, 2.f);
    EXPECT_NEAR(root->rect().width, 400.f, 1e-4f); // 800 px / 2
    EXPECT_NEAR(root->rect().height, 300.f, 1e-4f);
    RectTransform* rt = createUiObject("TopRight", root);
    rt->setAnchors({1, 1}, {1, 1});
    rt->setPivot({1, 1});
    rt->setAnchoredPosition({-10, -10});
    rt->setSizeDelta({50, 20});
    // 10 units of margin are 20 pixels; 50 x 20 units are 100 x 40 pixels.
    EXPECT_RECT_NEAR(screenRect(rt), 680, 540, 100, 40);

    root->sceneObject().getComponent<Canvas>()->setScaleFactor(1.f);
    // The settings are unchanged, but the same units are now single pixels: 800 - 10 - 50 = 740
    // and 600 - 10 - 20 = 570.
    EXPECT_RECT_NEAR(screenRect(rt), 740, 570, 50, 20);

    // A wider screen moves the element with the right edge.
    h.world().screen().width = 1000;
    // The rectangle is already right before any canvas update. The object's Transform is checked
    // after the forced update below, where its x is the pivot's: 1000 - 10 = 990.
    EXPECT_RECT_NEAR(screenRect(rt), 940, 570, 50, 20);
    Canvas::forceUpdateCanvases(h.world());
    EXPECT_NEAR(rt->transform().position().x, 990.f, 1e-3f);
}

TEST_F(RectTransformTest, LocalScaleAndRotationTurnTheCorners) {
    RectTransform* root = canvas("C");
    RectTransform* rt = createUiObject("Box", root);
    rt->setSizeDelta({100, 40});
    // Scaling works about the pivot, here the centre at (400, 300), so the box grows to 200 x 80
    // evenly on both sides.
    rt->setLocalScale({2, 2, 1});
    EXPECT_RECT_NEAR(screenRect(rt), 300, 260, 200, 80);

    rt->setLocalScale({1, 1, 1});
    rt->setLocalEulerAngles({0, 0, 90}); // counter-clockwise on the screen
    auto c = rt->worldCorners();         // bottom-left, top-left, top-right, bottom-right of the element
    // The corners keep their names as the element turns. The bottom-left one is at (-50, -20) from
    // the centre; a quarter turn takes it to (20, -50), which is (420, 250) on the screen.
    EXPECT_NEAR(c[0].x, 420.f, 1e-3f);
    EXPECT_NEAR(c[0].y, 250.f, 1e-3f);
    EXPECT_NEAR(c[2].x, 380.f, 1e-3f);
    EXPECT_NEAR(c[2].y, 350.f, 1e-3f);
    EXPECT_TRUE(rt->containsScreenPoint({400, 345}));  // inside the turned box
    EXPECT_FALSE(rt->containsScreenPoint({445, 300})); // inside the unturned one only
}

TEST_F(RectTransformTest, LocalPositionAndAnchoredPositionAreTwoViewsOfThePivot) {
    RectTransform* root = canvas("C");
    RectTransform* parent = panel(root, "Parent", 100, 50, 400, 200); // pivot at its lower left
    RectTransform* rt = createUiObject("Child", parent);
    rt->setAnchors({1, 1}, {1, 1});
    // A local position is measured from the parent's pivot and an anchored one from the anchor.
    // Setting either must show in the other, and in the object's Transform as well.
    rt->setLocalPosition({300, 100, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-100, -100)); // from the anchor at (400, 200)
    EXPECT_EQ(rt->localPosition(), Vector3(300, 100, 0));
    EXPECT_EQ(rt->transform().localPosition(), Vector3(300, 100, 0));

    rt->setPosition({150, 60, 0}); // world = screen here
    // World (150, 60) is (50, 10) from the parent's corner at (100, 50); less the anchor at (400,
    // 200) this gives (-350, -190).
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-350, -190));
    // The result is optional and is checked before use. Its origin is the parent's pivot: (300,
    // 150) - (100, 50) = (200, 100).
    auto local = parent->screenPointToLocal({300, 150});
    ASSERT_TRUE(local);
    EXPECT_NEAR(local->x, 200.f, 1e-3f);
    EXPECT_NEAR(local->y, 100.f, 1e-3f);
}

// How a highlight frame is put over a target in another branch of the tree: the target's centre is
// the world point ((0.5 - pivot.x) * w, (0.5 - pivot.y) * h) of its own space.
TEST_F(RectTransformTest, CentreOfATargetFromItsPivotLandsAHighlightOnIt) {
    RectTransform* root = canvas("C", 0, 1.5f);
    RectTransform* holder = panel(root, "Holder", 40, 30, 300, 200);
    RectTransform* target = createUiObject("ToolBoxBtn", holder);
    target->setAnchors({1, 0}, {1, 0});
    target->setPivot({0, 1});
    target->setAnchoredPosition({-120, 90});
    target->setSizeDelta({80, 40});
    RectTransform* overlay = panel(root, "Overlay", 10, 10, 500, 380);
    RectTransform* focus = createUiObject("focus", overlay);

    Vector2 p = target->pivot();
    ui::Rect tr = target->rect();
    // With the pivot at the top left and a size of 80 x 40, the centre is (40, -20) from the
    // pivot, in the target's own units.
    Vector3 centre = target->transformPoint({(0.5f - p.x) * tr.width, (0.5f - p.y) * tr.height, 0});
    // World space is the common ground between the two branches: the centre goes out through the
    // target and comes back in through the overlay. The highlight's pivot is its own centre, so
    // setting the size afterwards does not shift it.
    focus->setLocalPosition(overlay->inverseTransformPoint(centre));
    focus->setLocalScale({1, 1, 1});
    focus->setSizeDelta(tr.size() + Vector2{5, 5});

    ui::Rect t = screenRect(target);
    ui::Rect f = screenRect(focus);
    EXPECT_NEAR(f.center().x, t.center().x, 1e-3f);
    EXPECT_NEAR(f.center().y, t.center().y, 1e-3f);
    // The extra 5 is in canvas units and is therefore 7.5 pixels at scale 1.5.
    EXPECT_NEAR(f.width, t.width + 5 * 1.5f, 1e-3f);
}

TEST_F(RectTransformTest, WorldSpaceCanvasReachesTheScreenOnlyThroughACamera) {
    RectTransform* root = canvas("Labels", 0, 1.f, RenderMode::WorldSpace);
    root->transform().setPosition({0, 0, 10});
    root->setSizeDelta({2, 1});
    RectTransform* label = createUiObject("Label", root);
    label->setAnchors({0, 0}, {1, 1});
    label->setSizeDelta({0, 0});
    // Without a projection there are no screen corners at all, rather than corners at some default
    // place.
    EXPECT_FALSE(label->screenCorners());

    // A camera at the origin looking along z, 100 pixels per unit at any depth.
    root->sceneObject().getComponent<Canvas>()->setWorldCamera(
        [](const Vector3& p) -> std::optional<Vector3> {
            // A point at or behind the camera has no screen position.
            if (p.z <= 0) return std::nullopt;
            return Vector3{400 + 100 * p.x, 300 + 100 * p.y, p.z};
        });
    // The canvas is 2 x 1 units around the origin, so the stretched label is 200 x 100 pixels
    // around (400, 300).
    EXPECT_RECT_NEAR(screenRect(label), 300, 250, 200, 100);
}
