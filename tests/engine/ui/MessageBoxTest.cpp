/*
 * Checks message boxes through simulated taps: their texts, the action each button runs, when a
 * box closes and how several boxes share the screen. A test builds a box through the manager,
 * finds its buttons through the container's children, and taps one at its laid-out screen
 * position. Tapping can destroy the box, so tests watch it through a handle taken beforehand and
 * leave the raw box and button pointers alone afterwards.
 */
#include "engine/ui/KaltoMessageBox.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/ui/UiHelpers.h"

#include <gtest/gtest.h>

namespace {

struct MessageBoxes : ::testing::Test {
    vtest::SceneHarness h;

    MessageBoxes() {
        // A fixed screen size for the layout that the tap positions are computed from.
        h.world().screen().width = 800;
        h.world().screen().height = 600;
    }

    // Returns the buttons in child order, which the tests rely on matching the order of the names
    // passed in. The pointers hold only while the box lives.
    static std::vector<plat::SceneObject*> buttonsOf(KaltoMessageBox* box) {
        std::vector<plat::SceneObject*> out;
        plat::SceneObject& container = box->ButtonsContainer->sceneObject();
        for (std::size_t i = 0; i < container.childCount(); ++i)
            out.push_back(container.child(i));
        return out;
    }
    static std::string labelOf(plat::SceneObject* button) {
        return button->getComponentInChildren<plat::ui::Text>()->text();
    }
    // Counts boxes by name among the root objects, so a box parented elsewhere would be missed.
    std::size_t openBoxes() {
        std::size_t n = 0;
        for (plat::SceneObject* root : h.world().rootObjects())
            n += root->name() == KaltoMessageBox::kTemplateName;
        return n;
    }
    // A real tap at the button's place on the screen, through the frame's input.
    void tap(plat::SceneObject* button) {
        // A box may be tapped before any frame has laid it out, so the layout is brought up to
        // date before the button's centre is read.
        plat::Canvas::forceUpdateCanvases(h.world());
        vtest::ui::tapAt(h, vtest::ui::screenCenter(button));
    }
};

TEST_F(MessageBoxes, OkBoxShowsTheTextAndOneButtonThatOnlyCloses) {
    KaltoMessageBox* box = KaltoMessageBoxManager::newOkMessageBoxNoAction("Track saved");
    ASSERT_NE(box, nullptr);
    plat::Handle<KaltoMessageBox> alive(box);
    EXPECT_EQ(box->sceneObject().name(), "KaltoMsgBox");
    EXPECT_EQ(box->sceneObject().parent(), nullptr); // at the root of the scene
    ASSERT_TRUE(box->messageZone);
    EXPECT_EQ(box->messageZone->text(), "Track saved");
    auto buttons = buttonsOf(box);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->name(), "KaltoMsgBoxButton");
    EXPECT_EQ(labelOf(buttons[0]), "Ok");
    EXPECT_EQ(buttons[0]->transform().localScale(), plat::Vector3(1, 1, 1));
    EXPECT_EQ(vtest::ui::visibleCanvases(h.world()).back(), "KaltoMsgBox");

    tap(buttons[0]);
    EXPECT_FALSE(alive);
    EXPECT_EQ(openBoxes(), 0u);
}

TEST_F(MessageBoxes, EachButtonClosesTheBoxThenRunsItsOwnAction) {
    struct Case {
        std::vector<std::string> names;
        int actions;
        std::size_t clicked;
        std::vector<int> expectRun;
    };
    const Case cases[] = {
        {{"Delete", "Cancel"}, 2, 1, {1}},
        {{"Delete", "Cancel"}, 2, 0, {0}},
        {{"Retry", "Later", "Never"}, 1, 0, {0}},
        {{"Retry", "Later", "Never"}, 1, 1, {}}, // more names than actions: only closes
        {{"Retry", "Later", "Never"}, 1, 2, {}},
        {{"One"}, 3, 0, {0}}, // actions without a button never run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.names.size() << " names, " << c.actions << " actions, click " << c.clicked);
        std::vector<int> ran;
        bool boxAliveDuringAction = false;
        // Declared before the actions, which capture it by reference: it is still empty when they
        // are built and is set once the box exists, so an action sees the box's state at the
        // moment it runs.
        plat::Handle<KaltoMessageBox> alive;
        std::vector<KaltoMessageBox::Action> actions;
        for (int i = 0; i < c.actions; ++i)
            actions.push_back([&, i] {
                // The index is captured by value, so each action records its own number. Clicking
                // button 1 of {"Delete", "Cancel"} with two actions leaves ran as {1}.
                ran.push_back(i);
                boxAliveDuringAction = static_cast<bool>(alive);
            });
        KaltoMessageBox* box =
            KaltoMessageBoxManager::Instance()->newMultipleButtonMessageBox("Sure?", c.names, actions);
        alive = box;
        auto buttons = buttonsOf(box);
        ASSERT_EQ(buttons.size(), c.names.size());
        for (std::size_t i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(labelOf(buttons[i]), c.names[i]);

        tap(buttons[c.clicked]);
        EXPECT_EQ(ran, c.expectRun);
        // Without an action the flag keeps its initial false, which says nothing about the box.
        if (!ran.empty()) {
            EXPECT_TRUE(boxAliveDuringAction); // destruction waits for the frame's end
        }
        EXPECT_FALSE(alive);
        EXPECT_EQ(openBoxes(), 0u);
    }
}

TEST_F(MessageBoxes, AnActionMayOpenAnotherBox) {
    plat::Handle<KaltoMessageBox> second;
    KaltoMessageBox* first = KaltoMessageBoxManager::Instance()->newMultipleButtonMessageBox(
        "Leave the replay?", {"Yes"},
        {[&] { second = KaltoMessageBoxManager::newOkMessageBoxNoAction("Left"); }});
    plat::Handle<KaltoMessageBox> firstAlive(first);
    tap(buttonsOf(first)[0]);
    EXPECT_FALSE(firstAlive);
    ASSERT_TRUE(second);
    // Extra frames show that the first box's delayed destruction does not take the second one with
    // it.
    h.step(3);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->messageZone->text(), "Left");
    EXPECT_EQ(openBoxes(), 1u);
}

TEST_F(MessageBoxes, SeveralBoxesAreIndependent) {
    int ran = 0;
    KaltoMessageBox* a =
        KaltoMessageBoxManager::Instance()->newMultipleButtonMessageBox("A", {"Go"}, {[&] { ++ran; }});
    KaltoMessageBox* b = KaltoMessageBoxManager::newOkMessageBoxNoAction("B");
    plat::Handle<KaltoMessageBox> aliveA(a), aliveB(b);
    EXPECT_EQ(openBoxes(), 2u);
    // Both buttons sit at the same place; the newer box is in front and takes the tap.
    plat::Canvas::forceUpdateCanvases(h.world());
    // Read once, before any tap, and used for both: the first tap removes the front box, so the
    // second at the same point reaches the one behind.
    const plat::Vector2 at = vtest::ui::screenCenter(buttonsOf(a)[0]);
    EXPECT_EQ(at, vtest::ui::screenCenter(buttonsOf(b)[0]));
    vtest::ui::tapAt(h, at);
    EXPECT_FALSE(aliveB);
    EXPECT_TRUE(aliveA);
    // The front box's tap must not pass through to the button underneath.
    EXPECT_EQ(ran, 0);
    vtest::ui::tapAt(h, at);
    EXPECT_FALSE(aliveA);
    EXPECT_EQ(ran, 1);
}

TEST_F(MessageBoxes, TextsAreShownAsTheyStand) {
    // Server texts may hold anything, format directives included.
    const std::string message = "Error 100% %s %n {} {0} \\n ##id";
    KaltoMessageBox* box =
        KaltoMessageBoxManager::Instance()->newMultipleButtonMessageBox(message, {"%d##x", "{}"}, {});
    EXPECT_EQ(box->messageZone->text(), message);
    auto buttons = buttonsOf(box);
    // In Dear ImGui a widget label hides what follows "##", and "%d" is a printf directive, so
    // this label would reveal either kind of interpretation if it altered the stored text.
    EXPECT_EQ(labelOf(buttons[0]), "%d##x");
    EXPECT_EQ(labelOf(buttons[1]), "{}");
    h.step(); // drawn without trouble
}

// Buttons come from the names alone: the one action passed here gets no button, so the count stays
// 0 and the box is still there after five frames.
TEST_F(MessageBoxes, NoButtonNamesMeansNoWayToClose) {
    int ran = 0;
    KaltoMessageBox* box =
        KaltoMessageBoxManager::Instance()->newMultipleButtonMessageBox("Please wait", {}, {[&] { ++ran; }});
    plat::Handle<KaltoMessageBox> alive(box);
    EXPECT_TRUE(buttonsOf(box).empty());
    h.step(5);
    EXPECT_TRUE(alive);
    EXPECT_EQ(ran, 0);
}

} // namespace
