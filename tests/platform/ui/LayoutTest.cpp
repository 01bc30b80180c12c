/*
 * Checks where layout components put the children of a 200 x 300 box, and how an aspect ratio
 * shapes a single element. The group tests set fields on a component, then run a layout pass
 * through Canvas::forceUpdateCanvases or a frame step before they read screen rectangles. The
 * aspect ratio test needs no such pass, since its results are read right after the setters. Screen
 * y grows upwards, so rows that follow one another downwards have falling y values.
 */
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "tests/platform/ui/UiFixture.h"

using namespace plat;
using vtest::screenRect;

namespace {

struct LayoutTest : vtest::UiTest {
    RectTransform* root = nullptr;
    RectTransform* box = nullptr; // (100, 100)-(300, 400)
    void SetUp() override {
        root = canvas("C");
        box = panel(root, "Box", 100, 100, 200, 300);
    }
    // No anchors or position are set, so a child outside any layout sits centred in the box. A
    // group that does not control sizes keeps w and hgt as given.
    RectTransform* child(const std::string& name, float w, float hgt) {
        RectTransform* rt = createUiObject(name, box);
        rt->setSizeDelta({w, hgt});
        return rt;
    }
};

} // namespace

TEST_F(LayoutTest, VerticalGroupStacksChildrenWithPaddingAndSpacing) {
    auto* g = box->sceneObject().addComponent<ui::VerticalLayoutGroup>();
    // The first value is the left padding and the third the top one: the column starts at x 105
    // and its top edge at y 400 - 10 = 390.
    g->padding = {5, 0, 10, 0};
    g->spacing = 4;
    RectTransform* a = child("A", 50, 20);
    RectTransform* hidden = child("Hidden", 50, 500);
    // An inactive child must take neither height nor spacing; its 500 units would push B far below
    // the box.
    hidden->sceneObject().setActive(false);
    RectTransform* b = child("B", 60, 30);
    RectTransform* free = child("Free", 10, 10);
    free->sceneObject().addComponent<ui::LayoutElement>()->ignoreLayout = true;
    RectTransform* c = child("C", 70, 40);
    Canvas::forceUpdateCanvases(h.world());
    // The box's top is at y 400: A's top 10 below it, B 4 below A, C 4 below B.
    EXPECT_RECT_NEAR(screenRect(a), 105, 370, 50, 20);
    EXPECT_RECT_NEAR(screenRect(b), 105, 336, 60, 30);
    EXPECT_RECT_NEAR(screenRect(c), 105, 292, 70, 40);
    EXPECT_RECT_NEAR(screenRect(free), 195, 245, 10, 10); // left where it was

    // Centred block, widths controlled and expanded to the inside of the padding.
    g->childAlignment = ui::TextAnchor::MiddleCenter;
    // With control and expansion both on, the children's own widths of 50 and 70 give way to 200 -
    // 5 = 195.
    g->childControlWidth = true;
    g->childForceExpandWidth = true;
    Canvas::forceUpdateCanvases(h.world());
    // Block height 20 + 4 + 30 + 4 + 40 = 98 in 290 free: starts 96 below the padding.
    EXPECT_RECT_NEAR(screenRect(a), 105, 274, 195, 20);
    EXPECT_RECT_NEAR(screenRect(c), 105, 196, 195, 40);
}

TEST_F(LayoutTest, ControlledSizesShareTheFreeSpaceByFlexibleSize) {
    auto* g = box->sceneObject().addComponent<ui::HorizontalLayoutGroup>();
    g->childControlWidth = true;
    g->childControlHeight = true;
    g->spacing = 10;
    RectTransform* a = child("A", 0, 0);
    auto* la = a->sceneObject().addComponent<ui::LayoutElement>();
    la->preferredWidth = 40;
    la->preferredHeight = 50;
    RectTransform* b = child("B", 0, 0);
    auto* lb = b->sceneObject().addComponent<ui::LayoutElement>();
    lb->preferredWidth = 20;
    // B is the one child with a flexible width, so all the free 130 is added to its preferred 20.
    // It becomes 150 wide and starts at 100 + 40 + 10 = 150.
    lb->flexibleWidth = 1;
    lb->flexibleHeight = 1;
    h.step(); // the frame runs the layout
    // Free width 200 - 40 - 20 - 10 = 130 goes to B; B fills the height, A keeps its preferred one.
    EXPECT_RECT_NEAR(screenRect(a), 100, 350, 40, 50);
    EXPECT_RECT_NEAR(screenRect(b), 150, 100, 150, 300);
}

TEST_F(LayoutTest, GridFillsRowsFromTheTopLeft) {
    auto* g = box->sceneObject().addComponent<ui::GridLayoutGroup>();
    g->cellSize = {50, 40};
    g->spacing = {10, 5};
    std::vector<RectTransform*> cells;
    // The children are 1 x 1 so that a match with 50 x 40 can come from cellSize alone.
    for (int i = 0; i < 5; ++i)
        cells.push_back(child("Cell" + std::to_string(i), 1, 1));
    Canvas::forceUpdateCanvases(h.world());
    // (200 + 10) / 60 = 3 columns.
    EXPECT_RECT_NEAR(screenRect(cells[0]), 100, 360, 50, 40);
    EXPECT_RECT_NEAR(screenRect(cells[2]), 220, 360, 50, 40);
    // The fourth cell wraps to the second row, one cell height and one gap lower: 360 - 40 - 5 =
    // 315.
    EXPECT_RECT_NEAR(screenRect(cells[3]), 100, 315, 50, 40);

    g->constraint = ui::GridLayoutGroup::Constraint::FixedRowCount;
    g->constraintCount = 1;
    g->childAlignment = ui::TextAnchor::LowerRight;
    Canvas::forceUpdateCanvases(h.world());
    // One row of five, 290 wide, its right edge on the box's right edge.
    EXPECT_RECT_NEAR(screenRect(cells[4]), 250, 100, 50, 40);
    // The row is wider than the box and is not wrapped or shrunk, so it sticks out on the left:
    // 300 - 290 = 10.
    EXPECT_RECT_NEAR(screenRect(cells[0]), 10, 100, 50, 40);
}

TEST_F(LayoutTest, AspectRatioFitterModes) {
    RectTransform* pic = child("Picture", 100, 10);
    auto* f = pic->sceneObject().addComponent<ui::AspectRatioFitter>();
    f->setAspectRatio(2.f);
    f->setAspectMode(ui::AspectRatioFitter::AspectMode::WidthControlsHeight);
    // The width of 100 stays and the height of 10 is replaced by 100 / 2 = 50.
    EXPECT_NEAR(pic->rect().height, 50.f, 1e-4f);

    f->setAspectMode(ui::AspectRatioFitter::AspectMode::FitInParent);
    EXPECT_RECT_NEAR(screenRect(pic), 100, 200, 200, 100); // 200 x 100 fits in 200 x 300
    f->setAspectMode(ui::AspectRatioFitter::AspectMode::EnvelopeParent);
    // Enveloping takes the larger fit: the full height of 300 needs a width of 600, centred on x
    // 200, so it starts at 200 - 300 = -100.
    EXPECT_RECT_NEAR(screenRect(pic), -100, 100, 600, 300);

    f->setAspectRatio(0.f); // ignored
    f->setAspectRatio(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(f->aspectRatio(), 2.f);
}
