/*
 * Checks which UI elements lie under a screen point and in what order, front to back. The tests
 * build canvases and panels, then compare the names from hitNames or the full results of
 * raycastAll. Order comes from the hierarchy within a canvas, and from render mode, sorting order,
 * creation order or camera distance between canvases. World-space canvases take part once the
 * event system has a projection function, which the tests supply either as a simple stand-alone
 * formula or from a real camera.
 */
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCameraProjection.h"
#include "tests/platform/ui/UiFixture.h"

using namespace plat;

namespace {

using Names = std::vector<std::string>;

struct RaycastTest : vtest::UiTest {
    // A camera at the origin looking along z, 100 pixels per unit.
    static std::optional<Vector3> camera(const Vector3& p) {
        // An empty result means the point has no place on the screen, which is how points at or
        // behind the camera are kept out.
        if (p.z <= 0) return std::nullopt;
        // The scale ignores depth, so sizes are easy to work out, while z is passed on as the
        // distance used for sorting.
        return Vector3{400 + 100 * p.x, 300 + 100 * p.y, p.z};
    }
};

} // namespace

TEST_F(RaycastTest, LaterSiblingsAndChildrenAreInFront) {
    RectTransform* root = canvas("C");
    RectTransform* a = panel(root, "A", 100, 100, 200, 200);
    panel(a, "AChild", 50, 50, 50, 50);
    panel(root, "B", 150, 150, 200, 200);
    // AChild is placed relative to A and covers (150, 150)-(200, 200), so all three contain this
    // point. B is the later sibling and beats A together with A's child.
    EXPECT_EQ(hitNames({175, 175}), (Names{"B", "AChild", "A"}));
    EXPECT_EQ(hitNames({120, 120}), (Names{"A"}));
    EXPECT_EQ(hitNames({50, 50}), (Names{}));
    EXPECT_EQ(hitNames({100, 100}), (Names{"A"})); // edges count

    // Moving A to the end brings its whole subtree in front of B, not A alone.
    a->transform().setAsLastSibling();
    EXPECT_EQ(hitNames({175, 175}), (Names{"AChild", "A", "B"}));
}

TEST_F(RaycastTest, HigherSortingOrderOrLaterCanvasIsInFront) {
    RectTransform* first = canvas("First");
    panel(first, "P1", 0, 0, 400, 400);
    RectTransform* second = canvas("Second");
    panel(second, "P2", 0, 0, 400, 400);
    // Both canvases have the same sorting order here, so the one created later wins.
    EXPECT_EQ(hitNames({10, 10}), (Names{"P2", "P1"}));

    first->sceneObject().getComponent<Canvas>()->setSortingOrder(5);
    EXPECT_EQ(hitNames({10, 10}), (Names{"P1", "P2"}));

    // A screen-space-camera canvas lies behind every overlay, whatever its order.
    RectTransform* cam = canvas("Cam", 100, 1.f, RenderMode::ScreenSpaceCamera);
    panel(cam, "P3", 0, 0, 400, 400);
    EXPECT_EQ(hitNames({10, 10}), (Names{"P1", "P2", "P3"}));
}

TEST_F(RaycastTest, OnlyActiveEnabledTargetsAreHit) {
    RectTransform* root = canvas("C");
    panel(root, "Back", 0, 0, 400, 400);
    panel(root, "Inactive", 0, 0, 400, 400)->sceneObject().setActive(false);
    panel(root, "Disabled", 0, 0, 400, 400)->sceneObject().getComponent<ui::Image>()->setEnabled(false);
    // This image is still active and enabled; turning off the raycast target is enough to let the
    // point through to "Back".
    panel(root, "NotATarget", 0, 0, 400, 400)
        ->sceneObject()
        .getComponent<ui::Image>()
        ->setRaycastTarget(false);
    RectTransform* label = createUiObject("Label", root);
    label->sceneObject().addComponent<ui::Text>("Hi"); // texts are targets too
    createUiObject("Empty", root);                     // no graphic: nothing to hit
    EXPECT_EQ(hitNames({10, 10}), (Names{"Back"}));
    // The label sits at the centre of the 800 x 600 screen. The point is also on the right edge of
    // "Back", which ends at x 400, and edges count.
    EXPECT_EQ(hitNames({400, 300}), (Names{"Label", "Back"}));

    // Disabling the canvas takes all its graphics out of the hit test, although their own objects
    // and components stay as they were.
    root->sceneObject().getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(hitNames({10, 10}), (Names{}));
}

TEST_F(RaycastTest, MaskClipsWhatLiesOutsideIt) {
    RectTransform* root = canvas("C");
    RectTransform* viewport = panel(root, "Viewport", 100, 100, 200, 100);
    viewport->sceneObject().addComponent<ui::RectMask2D>();
    // The offset is from the viewport's corner, so the row covers y 150 to 350 while the viewport
    // ends at y 200.
    panel(viewport, "Row", 0, 50, 200, 200); // reaches above the viewport
    EXPECT_EQ(hitNames({150, 180}), (Names{"Row", "Viewport"}));
    // This point is inside the row but above the mask, so the row is not hit there either.
    EXPECT_EQ(hitNames({150, 250}), (Names{}));
}

TEST_F(RaycastTest, WorldSpaceLabelsAreBehindOverlaysAndReportTheirLayer) {
    RectTransform* overlay = canvas("MapsCanvas");
    panel(overlay, "ToolBoxBtn", 380, 280, 40, 40);

    RectTransform* world = canvas("Marker", 0, 1.f, RenderMode::WorldSpace);
    // The layer has to be set before the label is created, because the label takes it over at that
    // moment.
    world->sceneObject().setLayer(layers::NonBlockingUI);
    world->transform().setPosition({0, 0, 10});
    world->setSizeDelta({2, 1});
    RectTransform* label = createUiObject("Label", world); // takes the canvas layer
    // Full stretch with no size delta makes the label as large as its canvas: 2 x 1 units, or
    // (300, 250)-(500, 350) through the test camera.
    label->setAnchors({0, 0}, {1, 1});
    label->setSizeDelta({0, 0});
    label->sceneObject().addComponent<ui::Image>();
    EXPECT_EQ(hitNames({350, 280}), (Names{})); // no camera projects the marker yet

    events().setWorldCamera(camera);
    auto hits = events().raycastAll({350, 280});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject()->name(), "Label");
    EXPECT_EQ(hits[0].layer, layers::NonBlockingUI);
    // The distance is the depth returned by the projection, which is the marker's z of 10.
    EXPECT_FLOAT_EQ(hits[0].distance, 10.f);

    hits = events().raycastAll({400, 300});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject()->name(), "ToolBoxBtn");
    EXPECT_EQ(hits[0].layer, layers::UI);
    EXPECT_EQ(hits[1].gameObject()->name(), "Label");

    // The nearer of two markers is in front.
    RectTransform* nearer = canvas("Nearer", 0, 1.f, RenderMode::WorldSpace);
    nearer->transform().setPosition({0, 0, 5});
    nearer->setSizeDelta({1, 1});
    nearer->sceneObject().addComponent<ui::Image>();
    // The nearer marker covers (350, 250)-(450, 350), so the point lies in all three. Depth 5
    // comes before depth 10, and the overlay stays ahead of both.
    EXPECT_EQ(hitNames({390, 290}), (Names{"ToolBoxBtn", "Nearer", "Label"}));
}

TEST_F(RaycastTest, PointerOverUiFollowsTheFirstFingerOrTheMouse) {
    RectTransform* root = canvas("C");
    panel(root, "Btn", 0, 0, 100, 100);
    Input& in = h.world().input();
    EXPECT_FALSE(events().isPointerOverUI()); // no pointer at all
    in.setMousePosition({50, 50});
    h.step();
    EXPECT_TRUE(events().isPointerOverUI());
    // A desktop makes up fingers from the mouse (a pinch about it): the mouse still counts.
    in.setFingers({{3, {500, 500}}});
    h.step();
    EXPECT_TRUE(events().isPointerOverUI());
    in.setTouchSupported(true); // on a touch screen the finger wins over the mouse
    h.step();
    EXPECT_FALSE(events().isPointerOverUI());
    // With no finger left the mouse, still at (50, 50), counts again even though touch is
    // supported.
    in.setFingers({});
    h.step(2);
    EXPECT_TRUE(events().isPointerOverUI());
}

TEST_F(RaycastTest, MainCameraProjectsWorldSpaceCanvases) {
    auto* camObj = SceneObject::create("Main Camera");
    auto* cam = camObj->addComponent<Camera>(); // at the origin, looking along +z
    RectTransform* marker = canvas("Marker", 0, 1.f, RenderMode::WorldSpace);
    marker->transform().setPosition({0, 0, 10});
    marker->setSizeDelta({1, 1});
    marker->sceneObject().addComponent<ui::Image>();
    events().setWorldCamera(mainCameraProjection(h.world()));
    // The pixel is taken while the camera still faces the marker, and the same pixel is tested
    // again after the turn.
    Vector3 centre = cam->worldToScreenPoint({0, 0, 10});
    EXPECT_EQ(hitNames({centre.x, centre.y}), (Names{"Marker"}));
    // The projection was installed before this turn, so it has to read the camera's current pose
    // at each hit test and not a stored one.
    camObj->transform().setRotation(euler({0, 180, 0})); // turned away: the marker is behind it
    EXPECT_EQ(hitNames({centre.x, centre.y}), (Names{}));
}
