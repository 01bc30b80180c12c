// The chart widget's data (categories cleared and filled in batches) and what the UI renderer
// makes of it without a GPU.
#include "platform/ui/LineChart.h"
#include "platform/ui/ImGuiUiRenderer.h"
#include "tests/platform/ui/UiFixture.h"

#include <cmath>
#include <limits>

using namespace plat;

namespace {

// The chart is added to a 300 x 100 element under the given parent and starts without any
// category.
struct LineChartTest : vtest::UiTest {
    LineChart* chart(RectTransform* parent) {
        RectTransform* rt = createUiObject("AltitudeGraph", parent);
        rt->setSizeDelta({300, 100});
        return rt->sceneObject().addComponent<LineChart>();
    }
};

TEST_F(LineChartTest, CategoriesAreFilledInBatchesAndClearedOnTheirOwn) {
    LineChart* c = chart(canvas("C"));
    const ChartPoint altitude[] = {{0, 1000}, {1, 1010}, {2, 990}};
    const ChartPoint speed[] = {{0, 3}, {1, 4}};
    c->addPoints("Altitude", altitude);
    c->addPoints("Speed", speed);
    // The first point of the same array is added again, so the category grows from 3 to 4 points
    // and index 3 repeats the y of index 0. Repeated x values are kept.
    c->addPoints("Altitude", std::span(altitude).first(1)); // a second batch appends
    ASSERT_EQ(c->points("Altitude").size(), 4u);
    EXPECT_EQ(c->points("Altitude")[3].y, 1000.f);
    EXPECT_EQ(c->points("Speed").size(), 2u);
    // Asking for an unknown category gives an empty result and must not create one, which the
    // count of 2 below confirms.
    EXPECT_TRUE(c->points("Heart rate").empty());
    ASSERT_EQ(c->categories().size(), 2u);
    EXPECT_EQ(c->categories()[0].name, "Altitude");

    c->clearCategory("Altitude");
    EXPECT_TRUE(c->points("Altitude").empty());
    EXPECT_EQ(c->points("Speed").size(), 2u) << "other categories stay";
    c->clearCategory("Heart rate"); // none: nothing happens
    // Clearing removes the category itself along with its points, so one entry is left and not an
    // empty "Altitude" beside "Speed".
    EXPECT_EQ(c->categories().size(), 1u);

    // Points that have no place on a chart are left out.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // One bad coordinate is enough to drop a point, whether x or y, but the rest of the batch is
    // still taken: of these three, {2, 5} remains.
    const ChartPoint odd[] = {{0, nan}, {inf, 1}, {2, 5}};
    c->addPoints("Altitude", odd);
    ASSERT_EQ(c->points("Altitude").size(), 1u);
    EXPECT_EQ(c->points("Altitude")[0].x, 2.f);
}

TEST_F(LineChartTest, TheRendererDrawsOneLinePerCategoryWithTwoPointsOrMore) {
    ImGuiUiRenderer::Options o;
    // Without the GPU the renderer still builds its frame, so the counts and texts can be read
    // after each step.
    o.gpu = false;
    ImGuiUiRenderer r(h.world(), o);
    RectTransform* root = canvas("C");
    LineChart* c = chart(root);
    h.step();
    EXPECT_EQ(r.lastStats().charts, 0);
    // The vertex count of a frame with an empty chart is the baseline, so the later comparison
    // does not depend on what else is drawn.
    const int empty = r.lastStats().vertices;

    const ChartPoint line[] = {{0, 1}, {1, 3}, {2, 2}};
    const ChartPoint single[] = {{0, 1}};
    c->addPoints("Altitude", line);
    // One point makes no line, so "Lonely" is held by the chart but not counted among the drawn
    // ones.
    c->addPoints("Lonely", single);
    h.step();
    EXPECT_EQ(r.lastStats().charts, 1);
    EXPECT_GT(r.lastStats().vertices, empty);
    EXPECT_TRUE(r.lastTexts().empty()) << "no label or overlay text";

    c->addPoints("Lonely", line);
    h.step();
    // The charts figure counts drawn lines and not components: one LineChart with two drawable
    // categories gives 2.
    EXPECT_EQ(r.lastStats().charts, 2);
    // Disabling the component keeps its points but takes both lines out of the next frame.
    c->setEnabled(false);
    h.step();
    EXPECT_EQ(r.lastStats().charts, 0);
}

} // namespace
