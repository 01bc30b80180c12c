/*
 * Builds one small tree and runs the lookup, click, canvas list and dump helpers against it. The
 * tree holds the awkward cases on purpose: a label on a button, an inactive panel, and a disabled
 * canvas.
 */
#include "tests/support/ui/UiHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

using namespace plat;

namespace {
struct UiHelpersTest : vtest::UiTest {};
} // namespace

TEST_F(UiHelpersTest, FindClickListAndDump) {
    RectTransform* maps = canvas("MapsCanvas", 2);
    RectTransform* btn = panel(maps, "ToolBoxBtn", 10, 20, 80, 40);
    int clicks = 0;
    btn->sceneObject().addComponent<ui::Button>()->onClick().addListener([&] { ++clicks; });
    RectTransform* label = createUiObject("Label", btn);
    // Stretched anchors with a zero size delta give the label its parent's rectangle, so the dump
    // shows 10,20 80x40 for both.
    label->setAnchors({0, 0}, {1, 1});
    label->setSizeDelta({0, 0});
    // The quotes and the line break make the dump escape them, which keeps one line per element.
    label->sceneObject().addComponent<ui::Text>("Tools \"A\"\n2");
    panel(maps, "Hidden", 0, 0, 10, 10)->sceneObject().setActive(false);
    canvas("Background", -1);
    canvas("Off")->sceneObject().getComponent<Canvas>()->setEnabled(false);

    EXPECT_EQ(vtest::ui::find(h.world(), "MapsCanvas/ToolBoxBtn"), &btn->sceneObject());
    EXPECT_EQ(vtest::ui::find(h.world(), "MapsCanvas/Hidden")->name(), "Hidden");
    EXPECT_EQ(vtest::ui::find(h.world(), "MapsCanvas/Nope"), nullptr);
    // Lowest sorting order first: -1, then 2. The disabled "Off", of order 0, would stand between
    // them.
    EXPECT_EQ(vtest::ui::visibleCanvases(h.world()), (std::vector<std::string>{"Background", "MapsCanvas"}));

    EXPECT_TRUE(vtest::ui::click(&label->sceneObject())); // reaches the button above the label
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(vtest::ui::click(vtest::ui::find(h.world(), "MapsCanvas/Hidden")));

    EXPECT_EQ(vtest::ui::dumpTree(&maps->sceneObject()),
              "MapsCanvas [Canvas overlay sort=2 scale=1] 0,0 800x600\n"
              "  ToolBoxBtn [Image, Button] 10,20 80x40\n"
              "    Label [Text \"Tools \\\"A\\\"\\n2\"] 10,20 80x40\n"
              "  Hidden (inactive) [Image] 0,0 10x10\n");
    // With false as second argument the inactive "Hidden" is left out.
    EXPECT_EQ(vtest::ui::dumpTree(&maps->sceneObject(), false),
              "MapsCanvas [Canvas overlay sort=2 scale=1] 0,0 800x600\n"
              "  ToolBoxBtn [Image, Button] 10,20 80x40\n"
              "    Label [Text \"Tools \\\"A\\\"\\n2\"] 10,20 80x40\n");
}
