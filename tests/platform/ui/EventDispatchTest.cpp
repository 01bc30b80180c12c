/*
 * Drives the UI event system with presses, moves and releases and checks which objects react. Some
 * tests call the event system directly with a pointer id, while others set mouse or finger state
 * on the input object and step a frame, which also covers the way from input to events. Reactions
 * are collected in lists and counters that the test reads afterwards. Panel positions are offsets
 * from the parent's lower left corner, with y pointing up, in the same pixels as the pointer.
 */
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/ui/UiHelpers.h"

#include <stdexcept>

using namespace plat;

namespace {

using Names = std::vector<std::string>;

// Records the events it receives, by kind.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    std::vector<std::string> got;
    void onPointerDown(PointerEventData&) override { got.push_back("down"); }
    void onPointerUp(PointerEventData&) override { got.push_back("up"); }
    void onPointerClick(PointerEventData&) override { got.push_back("click"); }
};

class ClickOnly : public Component, public IPointerClickHandler {
public:
    int clicks = 0;
    bool fail = false;
    void onPointerClick(PointerEventData&) override {
        // Counted before the throw, so the count shows that the handler ran even when it fails.
        ++clicks;
        if (fail) throw std::runtime_error("handler failed");
    }
};

struct EventDispatchTest : vtest::UiTest {
    // Makes a panel with a Button on it. When a log is given, each click appends the button's
    // name; the listener keeps the raw pointer, so the log must outlive the last click.
    ui::Button* button(RectTransform* parent, const std::string& name, float x, float y, float w, float hgt,
                       std::vector<std::string>* log = nullptr) {
        RectTransform* rt = panel(parent, name, x, y, w, hgt);
        auto* b = rt->sceneObject().addComponent<ui::Button>();
        if (log) b->onClick().addListener([log, name] { log->push_back(name); });
        return b;
    }
};

} // namespace

TEST_F(EventDispatchTest, ClickOnAChildGoesToTheFirstHandlerUpTheChainAndRunsListenersInOrder) {
    RectTransform* root = canvas("C");
    ui::Button* btn = button(root, "Btn", 100, 100, 200, 100);
    panel(btn->getComponent<RectTransform>(), "Icon", 10, 10, 50, 50);
    std::vector<std::string> order;
    for (const char* n : {"a", "b", "c"})
        btn->onClick().addListener([&order, n] { order.push_back(n); });

    SceneObject* clicked = vtest::ui::clickAt(h.world(), {120, 120}); // on the icon
    // The click lands on the icon, which has no handler, and clickAt returns the object that took
    // it.
    EXPECT_EQ(clicked, &btn->sceneObject());
    EXPECT_EQ(order, (Names{"a", "b", "c"}));

    // A handler further up, past objects that have none.
    RectTransform* holder = panel(root, "Holder", 400, 100, 200, 200);
    auto* rec = holder->sceneObject().addComponent<Recorder>();
    // Neither Mid nor the leaf inside it handles pointer events, so they climb past both to the
    // holder.
    RectTransform* mid = createUiObject("Mid", holder);
    panel(mid, "Leaf", 0, 0, 20, 20);
    vtest::ui::clickAt(h.world(), {460, 160}); // on the leaf, at the holder's centre
    EXPECT_EQ(rec->got, (Names{"down", "up", "click"}));
}

TEST_F(EventDispatchTest, ReleaseElsewhereOrOnAnotherButtonIsNoClick) {
    RectTransform* root = canvas("C");
    std::vector<std::string> log;
    button(root, "A", 0, 0, 100, 100, &log);
    button(root, "B", 200, 0, 100, 100, &log);
    EventSystem& es = events();
    // The id ties a release to its press. pointerUp returns the clicked object, or null when the
    // two do not make a click, and each press is released before the id is used again.
    es.pointerDown(7, {50, 50});
    EXPECT_EQ(es.pointerUp(7, {250, 50}), nullptr); // pressed A, released on B
    es.pointerDown(7, {50, 50});
    EXPECT_EQ(es.pointerUp(7, {500, 500}), nullptr); // released over nothing
    es.pointerDown(7, {500, 500});
    EXPECT_EQ(es.pointerUp(7, {50, 50}), nullptr); // pressed nothing
    EXPECT_TRUE(log.empty());
    es.pointerDown(7, {50, 50});
    // The move is about 5.4 px long (5 across, 2 up) and the click survives; the scroll view test
    // below moves 20 px and gets a drag.
    es.pointerMove(7, {55, 52}); // a wobble below the drag threshold
    EXPECT_NE(es.pointerUp(7, {55, 52}), nullptr);
    EXPECT_EQ(log, (Names{"A"}));
}

TEST_F(EventDispatchTest, NonInteractableButtonBlocksWhatIsBehindIt) {
    RectTransform* root = canvas("C");
    std::vector<std::string> log;
    button(root, "Behind", 0, 0, 200, 200, &log);
    // Added after Behind under the same parent, so it lies in front where the two overlap.
    ui::Button* front = button(root, "Front", 0, 0, 100, 100, &log);
    front->setInteractable(false);
    vtest::ui::clickAt(h.world(), {50, 50});
    EXPECT_TRUE(log.empty());
    // This point is outside Front's 100 by 100 but inside Behind's 200 by 200: a disabled button
    // blocks its own area only.
    vtest::ui::clickAt(h.world(), {150, 150});
    EXPECT_EQ(log, (Names{"Behind"}));
}

TEST_F(EventDispatchTest, MouseAndTouchInputReachButtonsThroughTheFrame) {
    RectTransform* root = canvas("C");
    std::vector<std::string> log;
    button(root, "Btn", 100, 100, 100, 100, &log);
    vtest::ui::tapAt(h, {150, 150});
    EXPECT_EQ(log, (Names{"Btn"}));
    vtest::ui::tapAt(h, {150, 150}, true);
    EXPECT_EQ(log, (Names{"Btn", "Btn"}));
    // Btn spans 100 to 200 on both axes, so x = 350 misses it and the log stays at two entries.
    vtest::ui::tapAt(h, {350, 150}, true);
    EXPECT_EQ(log.size(), 2u);

    // Holding the mouse while it moves onto the button and letting go there is no click.
    Input& in = h.world().input();
    in.setMousePosition({350, 150});
    in.setMouseButton(0, true);
    // A frame is stepped after each change, so that the press outside, the move and the release
    // are seen one after the other.
    h.step();
    in.setMousePosition({150, 150});
    h.step();
    in.setMouseButton(0, false);
    h.step();
    EXPECT_EQ(log.size(), 2u);
}

// A desktop window turns the wheel into a two-finger pinch about the pointer for the globe; those
// fingers must not press the UI, and the wheel itself scrolls what is under the pointer.
TEST_F(EventDispatchTest, MadeUpFingersOfADesktopDoNotPressTheUi) {
    RectTransform* root = canvas("C");
    std::vector<std::string> log;
    button(root, "Left", 0, 0, 100, 100, &log);
    button(root, "Right", 200, 0, 100, 100, &log);
    RectTransform* view = panel(root, "View", 400, 0, 100, 100);
    auto* scroll = view->sceneObject().addComponent<ui::ScrollRect>();
    RectTransform* content = createUiObject("Content", view);
    // 500 px of content in a view of 100 px leaves room for the wheel to scroll.
    content->setSizeDelta({100, 500});
    scroll->setContent(content);
    Input& in = h.world().input();
    // The pointer is in the gap between the buttons, and the two fingers, 100 px to either side of
    // it, are at their centres. A finger treated as a touch would therefore show up in the log.
    in.setMousePosition({150, 50});
    in.addScroll({0, 1});
    in.setFingers({{0, {50, 50}}, {1, {250, 50}}});
    h.step();
    in.setFingers({});
    // The extra frame gives a late click the chance to appear before the log is checked.
    h.step(2);
    EXPECT_TRUE(log.empty());

    in.setMousePosition({450, 50});
    in.addScroll({0, -1});
    // The fingers are 10 px outside the view on either side, with the pointer midway between them
    // over the content, so the scrolling has to come from the wheel.
    in.setFingers({{0, {390, 50}}, {1, {510, 50}}});
    h.step();
    in.setFingers({});
    h.step();
    EXPECT_NEAR(content->anchoredPosition().y, 20.f, 1e-3f); // one wheel step down
}

TEST_F(EventDispatchTest, DragPastTheThresholdScrollsAndCancelsTheButtonClick) {
    RectTransform* root = canvas("C");
    RectTransform* view = panel(root, "Scroll View", 100, 100, 200, 200);
    auto* scroll = view->sceneObject().addComponent<ui::ScrollRect>();
    scroll->setHorizontal(false);
    RectTransform* content = createUiObject("Content", view);
    // Anchors and pivot tie the content's top edge to the view's top edge, so anchoredPosition().y
    // is the distance scrolled. The content reaches from -300 to 300 on screen, which puts the row
    // at y = 500 between 200 and 300, inside the view.
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({0, 600});
    scroll->setContent(content);
    std::vector<std::string> log;
    ui::Button* row = button(content, "Row", 0, 500, 200, 100, &log); // the top row
    ASSERT_EQ(hitNames({150, 250}).front(), "Row");

    EventSystem& es = events();
    es.pointerDown(1, {150, 250});
    es.pointerMove(1, {150, 270}); // 20 px up: a drag of the scroll view begins here
    EXPECT_TRUE(scroll->isDragging());
    // The row loses its press as soon as the drag begins, not at the release, so letting go over
    // it later cannot count as a click.
    EXPECT_FALSE(row->isPressed());
    es.pointerMove(1, {150, 300});
    es.pointerUp(1, {150, 300});
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(scroll->isDragging());
    // The pointer moved 50 px in all, but scrolling is measured from where the drag began: 300 -
    // 270 = 30. The first 20 px only start it.
    EXPECT_NEAR(content->anchoredPosition().y, 30.f, 1e-3f);
}

TEST_F(EventDispatchTest, FocusFollowsThePressAndLeavesWhenPressingElsewhere) {
    RectTransform* root = canvas("C");
    RectTransform* fieldRt = panel(root, "Field", 0, 0, 200, 40);
    auto* field = fieldRt->sceneObject().addComponent<ui::InputField>();
    std::vector<std::string> ended;
    field->onEndEdit().addListener([&](const std::string& t) { ended.push_back(t); });
    button(root, "Other", 300, 0, 100, 40);

    vtest::ui::clickAt(h.world(), {10, 10});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(events().selected(), &fieldRt->sceneObject());
    vtest::ui::clickAt(h.world(), {350, 10});
    EXPECT_FALSE(field->isFocused());
    // The other button takes the press without becoming the selected object, so the selection ends
    // up empty.
    EXPECT_EQ(events().selected(), nullptr);
    // Leaving the field reports the end of editing once, with the current text, which is empty
    // because nothing was typed.
    EXPECT_EQ(ended, (Names{""}));
}

TEST_F(EventDispatchTest, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
    RectTransform* root = canvas("C");
    RectTransform* rt = panel(root, "Btn", 0, 0, 100, 100);
    // Both components sit on the same object, so a single click has to reach the two of them even
    // though one throws.
    auto* bad = rt->sceneObject().addComponent<ClickOnly>();
    bad->fail = true;
    auto* good = rt->sceneObject().addComponent<ClickOnly>();
    // Capturing starts before the click, because the exception does not leave clickAt and is
    // visible only in the log.
    vtest::LogCapture logs;
    vtest::ui::clickAt(h.world(), {50, 50});
    EXPECT_EQ(bad->clicks, 1);
    EXPECT_EQ(good->clicks, 1);
    EXPECT_TRUE(logs.contains("handler failed"));
}

// A message box closes itself from its button, then runs the button's action; the box goes at the
// end of the frame, and an action may open the next box.
TEST_F(EventDispatchTest, ButtonThatDestroysItsOwnBoxInAFrame) {
    RectTransform* root = canvas("C");
    std::vector<std::string> log;
    auto openBox = [&](const std::string& name) {
        RectTransform* box = panel(root, name, 100, 100, 300, 200);
        RectTransform* ok = panel(box, "Ok", 10, 10, 80, 30);
        // The listener holds a handle, which tests false once the object is gone, where a plain
        // pointer would dangle. The name is captured by copy because the listener outlives this
        // call.
        Handle<SceneObject> boxH(&box->sceneObject());
        ok->sceneObject().addComponent<ui::Button>()->onClick().addListener([&, boxH, name] {
            if (boxH) h.world().destroy(boxH.get());
            log.push_back(name);
        });
        return Handle<SceneObject>(&box->sceneObject());
    };
    // Box1's button gets two listeners that run in order: the one from openBox asks for the box to
    // be destroyed, then the one added below opens Box2. The second can still run because the
    // button exists until the frame ends.
    Handle<SceneObject> first = openBox("Box1");
    // The first box's action opens a second one.
    first->find("Ok")->getComponent<ui::Button>()->onClick().addListener([&] { openBox("Box2"); });

    vtest::ui::tapAt(h, {120, 120});
    EXPECT_FALSE(first);
    EXPECT_EQ(log, (Names{"Box1"}));
    EXPECT_NE(vtest::ui::find(h.world(), "C/Box2"), nullptr);
    // Box2 opens at the same place, so the same point hits its Ok button (110 to 190 across, 110
    // to 140 up). Its only listener closes it, and no third box appears.
    vtest::ui::tapAt(h, {120, 120});
    EXPECT_EQ(log, (Names{"Box1", "Box2"}));
    EXPECT_EQ(vtest::ui::find(h.world(), "C/Box2"), nullptr);
}

// A see-through hole passes a click on to every element behind it, from the hole on, and never to
// the elements in front of it.
TEST_F(EventDispatchTest, ClickPassedOnFromTheMaskBackwards) {
    RectTransform* root = canvas("C");
    std::vector<std::string> log;
    button(root, "ToolBoxBtn", 100, 100, 80, 80, &log);
    RectTransform* overlay = panel(root, "Tutorial", 0, 0, 800, 600);
    panel(overlay, "mask", 90, 90, 100, 100);
    button(overlay, "FrontBadge", 95, 95, 20, 20, &log);

    // The hits come front to back, and the loop below depends on that order.
    auto hits = events().raycastAll({100, 100});
    ASSERT_EQ(hits.size(), 4u); // FrontBadge, mask, Tutorial, ToolBoxBtn
    bool fromMask = false;
    PointerEventData d;
    for (auto& r : hits) {
        if (r.gameObject()->name() == "mask") fromMask = true;
        // FrontBadge comes before the mask in the list and is skipped. The mask and Tutorial have
        // no click handler, so executing on them does nothing and ToolBoxBtn alone is logged.
        if (fromMask)
            events::execute<IPointerClickHandler>(r.gameObject(),
                                                  [&](IPointerClickHandler& hd) { hd.onPointerClick(d); });
    }
    EXPECT_EQ(log, (Names{"ToolBoxBtn"}));
}
