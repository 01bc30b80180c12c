/*
 * Drives toggles, sliders, input fields, dropdowns and scroll views through pointer events and
 * keys, and checks their state, their listeners and the rectangles they move. Presses sent to the
 * event system act at once, while typed text and keys wait in the world's input until the harness
 * steps, so the input field tests step before they check. Listeners collect what they are told in
 * vectors, which shows missing and surplus events alike. The sprite test at the end needs no
 * world.
 */
#include "platform/input/Input.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/ui/UiHelpers.h"

using namespace plat;

namespace {

struct WidgetTest : vtest::UiTest {
    RectTransform* root = nullptr;
    // The canvas fills the screen at scale 1, so the offsets of panels right below it are also the
    // screen coordinates the tests press at.
    void SetUp() override { root = canvas("C"); }
};

} // namespace

TEST_F(WidgetTest, ToggleFlipsOnClickAndShowsItsCheckMark) {
    RectTransform* rt = panel(root, "Toggle", 0, 0, 40, 40);
    auto* toggle = rt->sceneObject().addComponent<ui::Toggle>();
    RectTransform* mark = panel(rt, "Checkmark", 5, 5, 30, 30);
    // The mark covers (5, 5) to (35, 35), and so the point clicked below; out of ray casting, it
    // leaves the hit to the toggle's own image.
    mark->sceneObject().getComponent<ui::Image>()->setRaycastTarget(false);
    toggle->setGraphic(mark->sceneObject().getComponent<ui::Image>());
    std::vector<bool> seen;
    toggle->onValueChanged().addListener([&](bool on) { seen.push_back(on); });
    // The graphic follows the toggle's state from the start, before any click: off means a
    // disabled image.
    EXPECT_FALSE(mark->sceneObject().getComponent<ui::Image>()->enabled());

    vtest::ui::clickAt(h.world(), {20, 20});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(mark->sceneObject().getComponent<ui::Image>()->enabled());
    vtest::ui::clickAt(h.world(), {20, 20});
    // Two clicks have left the toggle off. This turns it on silently, so the next call finds
    // nothing to change and `seen` keeps just the two clicks.
    toggle->setIsOnWithoutNotify(true);
    toggle->setIsOn(true); // no change, no event
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(WidgetTest, SliderFollowsThePressAndTheDragWithoutThreshold) {
    RectTransform* rt = panel(root, "Slider", 100, 100, 200, 20);
    auto* slider = rt->sceneObject().addComponent<ui::Slider>();
    slider->setRange(0, 10);
    RectTransform* fill = createUiObject("Fill", rt);
    // Without a size of its own the fill adds no margin to the share of the slider it is given, so
    // its rectangle can be compared exactly.
    fill->setSizeDelta({0, 0});
    slider->setFillRect(fill);
    RectTransform* handle = createUiObject("Handle", rt);
    handle->setSizeDelta({10, 0});
    slider->setHandleRect(handle);
    std::vector<float> seen;
    slider->onValueChanged().addListener([&](float v) { seen.push_back(v); });

    EventSystem& es = events();
    // The slider spans x 100 to 300: (150 - 100) / 200 = 0.25, and 0.25 of the range 0 to 10 is
    // 2.5.
    es.pointerDown(1, {150, 110}); // a quarter of the way
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    es.pointerMove(1, {253, 111}); // drags at once, below the usual threshold
    // (253 - 100) / 200 = 0.765, hence 7.65.
    EXPECT_NEAR(slider->value(), 7.65f, 1e-4f);
    es.pointerMove(1, {400, 111}); // past the end: clamped
    es.pointerUp(1, {400, 111});
    EXPECT_FLOAT_EQ(slider->value(), 10.f);
    // One event each for 2.5, 7.65 and 10; the release at the same point adds none.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_RECT_NEAR(vtest::screenRect(fill), 100, 100, 200, 20);

    slider->setWholeNumbers(true);
    slider->setDirection(ui::SliderDirection::RightToLeft);
    es.pointerDown(1, {160, 110}); // 30 % from the left: 70 % of the way from the right
    es.pointerUp(1, {160, 110});
    EXPECT_FLOAT_EQ(slider->value(), 7.f);
    // The fill now grows from the right edge: 0.7 of 200 is 140 wide, from x 160 to 300, with the
    // handle centred on its left end.
    EXPECT_RECT_NEAR(vtest::screenRect(fill), 160, 100, 140, 20);
    EXPECT_NEAR(vtest::screenRect(handle).center().x, 160.f, 1e-3f);
}

TEST_F(WidgetTest, InputFieldEditsUtf8TextWhileFocused) {
    RectTransform* rt = panel(root, "Field", 0, 0, 300, 40);
    auto* field = rt->sceneObject().addComponent<ui::InputField>();
    auto* shown = createUiObject("Text", rt)->sceneObject().addComponent<ui::Text>();
    auto* placeholder = createUiObject("Placeholder", rt)->sceneObject().addComponent<ui::Text>("FieldName");
    field->setTextComponent(shown);
    field->setPlaceholder(placeholder);
    std::vector<std::string> changes, ends;
    field->onValueChanged().addListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit().addListener([&](const std::string& t) { ends.push_back(t); });
    Input& in = h.world().input();

    // The check after the field gains focus also shows that these letters are not kept for later.
    in.addText("ignored");
    h.step(); // not focused: typing does nothing
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(placeholder->enabled());

    vtest::ui::clickAt(h.world(), {10, 10});
    ASSERT_TRUE(field->isFocused());
    // "%s" must come through as plain letters, not as a format.
    in.addText("Cr\xC3\xAAte 100%s\x01"); // "Crête 100%s" and a control character
    h.step();
    EXPECT_EQ(field->text(), "Cr\xC3\xAAte 100%s");
    EXPECT_EQ(shown->text(), field->text());
    EXPECT_FALSE(placeholder->enabled());
    // The caret counts letters, not bytes: "ê" takes two bytes but one place, so 12 bytes give 11.
    EXPECT_EQ(field->caretPosition(), 11);

    // Caret to just after "ê", then Backspace removes the whole letter.
    for (int i = 0; i < 8; ++i) {
        // Down and up each get a step of their own, so that eight separate presses are seen: 11 -
        // 8 = 3.
        in.setKey(Key::LeftArrow, true);
        h.step();
        in.setKey(Key::LeftArrow, false);
        h.step();
    }
    EXPECT_EQ(field->caretPosition(), 3);
    in.setKey(Key::Backspace, true);
    h.step();
    // Released before the next step, so that Return is handled with Backspace up.
    in.setKey(Key::Backspace, false);
    EXPECT_EQ(field->text(), "Crte 100%s");
    EXPECT_EQ(field->caretPosition(), 2);

    // 0xFF occurs nowhere in UTF-8, and 0xC3 opens a two-byte letter that never ends. Both arrive
    // in the same step as Return, and the text given to onEndEdit holds neither.
    in.addText("\xFF\xC3"); // not UTF-8: dropped
    in.setKey(Key::Return, true);
    h.step();
    in.setKey(Key::Return, false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Crte 100%s"}));
    // Ending the edit also gives up the selection in the event system.
    EXPECT_EQ(events().selected(), nullptr);

    // Escape gives back the text the edit began with.
    field->activateInputField();
    in.addText("xyz");
    h.step();
    in.setKey(Key::Escape, true);
    h.step();
    in.setKey(Key::Escape, false);
    EXPECT_EQ(field->text(), "Crte 100%s");
    EXPECT_FALSE(field->isFocused());
    // Going back is reported as a change too, so a listener that mirrors the text ends up with the
    // restored one.
    EXPECT_EQ(changes.back(), "Crte 100%s");
}

TEST_F(WidgetTest, InputFieldKeepsToItsCharacterLimit) {
    RectTransform* rt = panel(root, "Field", 0, 0, 300, 40);
    auto* field = rt->sceneObject().addComponent<ui::InputField>();
    field->setCharacterLimit(4);
    field->setText("\xC3\xA9t\xC3\xA9s"); // "étés": four letters, six bytes
    EXPECT_EQ(field->text(), "\xC3\xA9t\xC3\xA9s");
    field->setText("abcdef");
    // A text over the limit is cut to its first letters, not refused.
    EXPECT_EQ(field->text(), "abcd");
    field->activateInputField();
    h.world().input().addText("\xC3\xA9");
    // Typing is held to the limit as well: the field is full, so the new letter is dropped.
    h.step();
    EXPECT_EQ(field->text(), "abcd");
}

TEST_F(WidgetTest, DropdownListChoosesARowAndClosesOnAClickOutside) {
    RectTransform* rt = panel(root, "Dropdown", 100, 400, 200, 30);
    auto* dd = rt->sceneObject().addComponent<ui::Dropdown>();
    auto* caption = createUiObject("Label", rt)->sceneObject().addComponent<ui::Text>();
    dd->setCaptionText(caption);
    dd->setItemHeight(30);
    // The dropdown's lower edge is at y 400, so the rows cover 370 to 400 for "Hike", 340 to 370
    // for "Ski" and 310 to 340 for "Fly".
    dd->setOptions({"Hike", "Ski", "Fly"});
    EXPECT_EQ(caption->text(), "Hike");
    std::vector<int> seen;
    dd->onValueChanged().addListener([&](int v) { seen.push_back(v); });

    vtest::ui::tapAt(h, {150, 415});
    ASSERT_TRUE(dd->isExpanded());
    // Rows go down from the dropdown's lower edge: "Fly" covers y 310..340.
    vtest::ui::tapAt(h, {150, 325});
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(caption->text(), "Fly");
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_EQ(vtest::ui::find(h.world(), "Dropdown List"), nullptr);

    vtest::ui::tapAt(h, {150, 415});
    ASSERT_TRUE(dd->isExpanded());
    // This point lies off both the dropdown and its rows. Closing this way keeps the value and
    // raises no event, so `seen` holds just the earlier choice.
    vtest::ui::tapAt(h, {700, 100}); // the blocker
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(seen, (std::vector<int>{2}));
}

TEST_F(WidgetTest, ScrollViewNormalisedPositionDragAndWheel) {
    RectTransform* view = panel(root, "View", 100, 100, 200, 200);
    auto* scroll = view->sceneObject().addComponent<ui::ScrollRect>();
    RectTransform* content = createUiObject("Content", view);
    // Anchored and pivoted at the top-left corner, the content has y 0 when the top edges meet,
    // and y grows as it moves up.
    content->setAnchors({0, 1}, {0, 1});
    content->setPivot({0, 1});
    content->setSizeDelta({200, 1000}); // taller than the view, as wide
    scroll->setContent(content);
    scroll->setScrollSensitivity(10);

    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f); // top edges meet
    scroll->setVerticalNormalizedPosition(0.f);
    // The hidden length is 1000 - 200 = 800.
    EXPECT_NEAR(content->anchoredPosition().y, 800.f, 1e-3f); // bottom edges meet
    scroll->setVerticalNormalizedPosition(0.25f);
    // (1 - 0.25) * 800 = 600.
    EXPECT_NEAR(content->anchoredPosition().y, 600.f, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-5f);

    // The wheel moves 10 units a step; wheel up shows what lies above.
    events().scroll({150, 150}, {0, 3});
    // Three steps of 10 units take 30 off: 600 - 30 = 570.
    EXPECT_NEAR(content->anchoredPosition().y, 570.f, 1e-3f);

    // Dragging cannot pull the top edge below the view's top; the equal-width axis never moves.
    EventSystem& es = events();
    es.pointerDown(1, {150, 150});
    es.pointerMove(1, {150, 130});
    // A pull of over 1000 pixels down, far more than the 570 left, and 40 sideways to try the
    // other axis.
    es.pointerMove(1, {190, -900});
    es.pointerUp(1, {190, -900});
    EXPECT_NEAR(content->anchoredPosition().y, 0.f, 1e-3f);
    EXPECT_NEAR(content->anchoredPosition().x, 0.f, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);
}

TEST(SpriteTest, TextureFromADecodedPictureKeepsItsPixels) {
    Image gray(2, 1, PixelFormat::Gray8);
    gray.pixels = {10, 200};
    auto tex = SpriteTexture::fromImage(gray);
    ASSERT_TRUE(tex->valid());
    // Each gray byte fills red, green and blue, with an opaque alpha added: 10 becomes 10, 10, 10,
    // 255.
    EXPECT_EQ(tex->rgba, (std::vector<std::uint8_t>{10, 10, 10, 255, 200, 200, 200, 255}));
    auto sprite = Sprite::create(tex, {0, 0});
    EXPECT_EQ(sprite->size(), Vector2(2, 1));
    // A picture format that cannot be used shows in valid(), not as a null pointer.
    EXPECT_FALSE(SpriteTexture::fromImage(Image(1, 1, PixelFormat::R32F))->valid());
}
