// The two-handle slider: whole-number values inside the limits that never cross, the nearer handle
// following the press and the drag, and the fill between the handles.
#include "platform/ui/RangeSlider.h"
#include "tests/platform/ui/UiFixture.h"

#include <utility>
#include <vector>

using namespace plat;

namespace {

struct RangeSliderTest : vtest::UiTest {
    RectTransform* root = nullptr;
    ui::RangeSlider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* lowHandle = nullptr;
    RectTransform* highHandle = nullptr;
    std::vector<std::pair<int, int>> seen;

    void SetUp() override {
        root = canvas("C");
        RectTransform* rt = panel(root, "Range", 100, 100, 200, 20);
        slider = rt->sceneObject().addComponent<ui::RangeSlider>();
        fill = createUiObject("Fill", rt);
        fill->setSizeDelta({0, 0});
        lowHandle = createUiObject("Low", rt);
        lowHandle->setSizeDelta({10, 0});
        highHandle = createUiObject("High", rt);
        highHandle->setSizeDelta({10, 0});
        slider->setFillRect(fill);
        slider->setMinHandleRect(lowHandle);
        slider->setMaxHandleRect(highHandle);
        slider->onValueChanged().addListener([this](int a, int b) { seen.emplace_back(a, b); });
    }
    std::pair<int, int> values() const { return {slider->valueMin(), slider->valueMax()}; }
};

TEST_F(RangeSliderTest, ValuesStayInsideTheLimitsAndNeverCross) {
    struct Step {
        const char* what;
        void (*apply)(ui::RangeSlider&);
        std::pair<int, int> want;
    };
    const Step steps[] = {
        {"limits", [](ui::RangeSlider& s) { s.setLimits(0, 10000); }, {0, 100}},
        {"both out of range", [](ui::RangeSlider& s) { s.setValues(-5, 20000); }, {0, 10000}},
        {"given the wrong way round", [](ui::RangeSlider& s) { s.setValues(7000, 3000); }, {3000, 7000}},
        {"low pushed past high", [](ui::RangeSlider& s) { s.setValueMin(8000); }, {7000, 7000}},
        {"high pulled below low", [](ui::RangeSlider& s) { s.setValueMax(100); }, {7000, 7000}},
        {"high raised", [](ui::RangeSlider& s) { s.setValueMax(9000); }, {7000, 9000}},
        {"limits swapped and narrowed", [](ui::RangeSlider& s) { s.setLimits(8000, 1000); }, {7000, 8000}},
        {"no change", [](ui::RangeSlider& s) { s.setValues(7000, 8000); }, {7000, 8000}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.apply(*slider);
        EXPECT_EQ(values(), s.want);
        EXPECT_EQ(slider->minLimit() <= slider->valueMin() && slider->valueMax() <= slider->maxLimit(), true);
    }
    EXPECT_EQ(slider->minLimit(), 1000);
    // One notice per change: the first limits step changed nothing, nor did the last step or the
    // pull below the low value.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{
                        {0, 10000}, {3000, 7000}, {7000, 7000}, {7000, 9000}, {7000, 8000}}));
    slider->setValuesWithoutNotify(1000, 2000);
    EXPECT_EQ(values(), (std::pair<int, int>{1000, 2000}));
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(RangeSliderTest, ThePressMovesTheNearerHandleAndTheDragStopsAtTheOther) {
    slider->setLimits(0, 100);
    slider->setValues(20, 80);
    seen.clear();
    EventSystem& es = events();

    es.pointerDown(1, {130, 110}); // 15: nearer the low handle
    EXPECT_EQ(values(), (std::pair<int, int>{15, 80}));
    es.pointerMove(1, {161, 110}); // 30.5 rounds to a whole number
    EXPECT_EQ(slider->valueMin(), 31);
    es.pointerMove(1, {290, 110}); // past the high handle: stops there
    es.pointerUp(1, {290, 110});
    EXPECT_EQ(values(), (std::pair<int, int>{80, 80}));

    es.pointerDown(1, {250, 110}); // 75, both handles at 80: the side of the press picks the low one
    es.pointerUp(1, {250, 110});
    EXPECT_EQ(values(), (std::pair<int, int>{75, 80}));
    es.pointerDown(1, {280, 110}); // 90: the high handle
    es.pointerMove(1, {500, 110}); // past the end: clamped to the limit
    es.pointerUp(1, {500, 110});
    EXPECT_EQ(values(), (std::pair<int, int>{75, 100}));

    EXPECT_RECT_NEAR(vtest::screenRect(fill), 250, 100, 50, 20);
    EXPECT_NEAR(vtest::screenRect(lowHandle).center().x, 250.f, 1e-3f);
    EXPECT_NEAR(vtest::screenRect(highHandle).center().x, 300.f, 1e-3f);
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(RangeSliderTest, ADisabledSliderIgnoresThePointer) {
    slider->setLimits(0, 100);
    slider->setValues(20, 80);
    slider->setInteractable(false);
    events().pointerDown(1, {130, 110});
    events().pointerUp(1, {130, 110});
    EXPECT_EQ(values(), (std::pair<int, int>{20, 80}));
}

} // namespace
