// The form widgets over real UI trees: the carousel's steps and snaps, the value drop-down with
// repeated texts, the labelled field's states and the action panel's folding.
#include "app/VL_SliderCtrl.h"
#include "app/ValloraUI_CheckBox.h"
#include "app/ValloraUI_DropDownValue.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/engine/FingerInjector.h"
#include "tests/support/ui/UiHelpers.h"

#include <gtest/gtest.h>

namespace {

class FormWidgets : public ::testing::Test {
protected:
    vtest::SceneHarness h;
    plat::SceneObject* canvasObj = nullptr;

    FormWidgets() {
        h.world().screen().width = 800;
        h.world().screen().height = 600;
        canvasObj = plat::SceneObject::create("Canvas");
        canvasObj->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
        // The widgets look up their row and dot templates by name. A dot needs a Toggle, since the
        // carousel marks the current page through it; a row needs a Button to be clicked and a
        // Text child for its value.
        plat::registerTemplate("TestDot", [](plat::SceneObject& root) {
            root.addComponent<plat::RectTransform>();
            root.addComponent<plat::ui::Toggle>();
        });
        plat::registerTemplate("TestRow", [](plat::SceneObject& root) {
            root.addComponent<plat::RectTransform>();
            root.addComponent<plat::ui::Button>();
            plat::createUiObject("Text", &root)->sceneObject().addComponent<plat::ui::Text>();
        });
    }

    plat::RectTransform* rect(const char* name, plat::SceneObject* parent, plat::Vector2 size) {
        plat::RectTransform* r = plat::createUiObject(name, parent);
        // With both anchors on the parent's centre, the size is the one given here and does not
        // change with the parent.
        r->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        r->setSize(size);
        return r;
    }

    // A carousel of `pages` pages of 300 × 200.
    VL_SliderCtrl* carousel(int pages) {
        // The batch holds back the awake calls until the function returns, so the slider wakes
        // with its panels, scroll view and dot template already set.
        plat::World::AwakeBatch batch(h.world());
        plat::RectTransform* root = rect("Slider", canvasObj, {300, 200});
        plat::RectTransform* viewport = plat::createUiObject("Viewport", root);
        // Anchors on opposite corners and a size delta of 0 make the viewport fill the root, here
        // 300 by 200.
        viewport->setAnchors({0, 0}, {1, 1});
        viewport->setSizeDelta({0, 0});
        plat::RectTransform* content = plat::createUiObject("Content", viewport);
        for (int i = 0; i < pages; ++i)
            plat::createUiObject("Page" + std::to_string(i), content);
        plat::RectTransform* dots = plat::createUiObject("Dots", root);
        auto* scroll = root->sceneObject().addComponent<plat::ui::ScrollRect>();
        scroll->setContent(content);
        scroll->setViewport(viewport);
        scroll->setHorizontal(true);
        scroll->setVertical(false);
        auto* s = root->sceneObject().addComponent<VL_SliderCtrl>();
        s->viewportPanel = viewport;
        s->contentPanel = content;
        s->togglesPanel = dots;
        s->sliderToggleTemplate = "TestDot";
        s->scrollRect = scroll;
        return s;
    }
};

TEST_F(FormWidgets, TheCarouselSnapsToTheNextPageOnlyWhenDraggedTowardIt) {
    VL_SliderCtrl* s = carousel(4);
    s->autoSlideDelay = 1000; // no automatic advance in between
    h.step(2);
    EXPECT_EQ(s->screenCount, 4);
    EXPECT_FLOAT_EQ(s->screenstep, 1.f / 3.f);
    EXPECT_EQ(s->sliderToggles.size(), 4u);
    plat::ui::ScrollRect* scroll = s->scrollRect.get();

    struct Case {
        float from, to;
        int page;
    };
    // Positions run from 0 to 1 over four pages, one page per 1/3. A drag that ends at 0.4 is at
    // page 1.2: coming from 0.2 it goes on to page 2, although page 1 is nearer, and coming from
    // 0.6 it goes back to page 1. Ending exactly on a page stays there, and 0.95, page 2.85, goes
    // to page 3.
    const Case cases[] = {{0.2f, 0.4f, 2}, {0.6f, 0.4f, 1}, {0.f, 1.f / 3.f, 1}, {0.9f, 0.95f, 3}};
    for (const Case& c : cases) {
        scroll->setHorizontalNormalizedPosition(c.from);
        s->beginDrag();
        scroll->setHorizontalNormalizedPosition(c.to);
        h.step();
        s->endDrag();
        EXPECT_NEAR(s->targetNormalizedPositionX, static_cast<float>(c.page) / 3.f, 1e-5)
            << c.from << " to " << c.to;
        // The tests in this file give a slide 101 frames to finish, whatever the length of a
        // frame.
        h.step(101);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), static_cast<float>(c.page) / 3.f, 1e-3)
            << c.from << " to " << c.to;
        EXPECT_EQ(s->currentScreenPos, c.page);
        EXPECT_TRUE(s->sliderToggles[static_cast<std::size_t>(c.page)]->isOn());
        // The first dot may be lit only when page 0 is the current one, so the dot of the page
        // just left has to go out.
        EXPECT_FALSE(s->sliderToggles[0]->isOn() && c.page != 0);
    }
    // The aimed page is clamped, not the position: past the last page is the last page.
    s->move2TargetScreen(7);
    EXPECT_FLOAT_EQ(s->targetNormalizedPositionX, 1.f);
    s->move2TargetScreen(-2);
    EXPECT_FLOAT_EQ(s->targetNormalizedPositionX, 0.f);
}

TEST_F(FormWidgets, TheCarouselsAutomaticAdvanceGoesFromTheLastPageBackToTheFirst) {
    VL_SliderCtrl* s = carousel(4);
    h.step();
    s->move2TargetScreen(3);
    h.step(101, 0.02f); // 2.02 s
    EXPECT_EQ(s->currentScreenPos, 3);
    // These 3 s bring the total to just over 5 s, so a single advance fires. From page 3 there is
    // no next page and the target wraps to 0.
    h.step(150, 0.02f); // past 5 s since creation: the advance fires, then animates
    EXPECT_FLOAT_EQ(s->targetNormalizedPositionX, 0.f);
    // This takes about one second, too little for another advance to move the carousel on from
    // page 0.
    h.step(101, 0.01f);
    EXPECT_EQ(s->currentScreenPos, 0);
}

// With one page the step between pages would be 1 / (1 - 1), and with none there is nothing to
// show. The position must stay finite, and no slide may start from a button, a drag or the timer.
TEST_F(FormWidgets, ACarouselOfOnePageOrNoneStaysPut) {
    for (int pages : {0, 1}) {
        VL_SliderCtrl* s = carousel(pages);
        h.step();
        s->nextSlide();
        s->endDrag();
        // 400 frames of 0.02 s make 8 s, past the automatic delay.
        h.step(400, 0.02f); // the automatic advance too
        EXPECT_FALSE(s->allowAnim) << pages;
        EXPECT_EQ(s->currentScreenPos, 0) << pages;
        EXPECT_TRUE(std::isfinite(s->floatPos)) << pages;
        h.world().destroy(&s->sceneObject());
        h.step();
    }
}

TEST_F(FormWidgets, TheValueDropDownSelectsTheFirstOfEqualTexts) {
    // The batch is on the heap so that it can be ended by hand: the drop-down must not wake before
    // its fields are set, but has to be awake before the first step.
    plat::World::AwakeBatch* batch = new plat::World::AwakeBatch(h.world());
    auto* label = rect("Label", canvasObj, {100, 30})->sceneObject().addComponent<plat::ui::Text>();
    plat::RectTransform* panel = rect("Values", canvasObj, {100, 90});
    auto* d = canvasObj->addComponent<ValloraUI_DropDownValue>();
    d->valueTemplate = "TestRow";
    d->valuesPanel = &panel->sceneObject();
    d->selectedItemLabel = label;
    d->initOptions = {"A", "B", "A"};
    delete batch;
    h.step();
    ASSERT_EQ(panel->sceneObject().childCount(), 3u);
    EXPECT_EQ(d->getSelectedId(), 0);
    EXPECT_EQ(label->text(), "A");
    auto rowText = [&](std::size_t i) {
        return panel->sceneObject().child(i)->getComponentInChildren<plat::ui::Text>(true);
    };
    vtest::ui::click(panel->sceneObject().child(1));
    EXPECT_EQ(d->getSelectedId(), 1);
    EXPECT_EQ(label->text(), "B");
    EXPECT_EQ(rowText(1)->color(), d->selectedItemColor);
    // The third row also reads "A". The choice is looked up by its text and the first match wins,
    // so the id is 0 and the first row takes the selected colour, not the row that was clicked.
    vtest::ui::click(panel->sceneObject().child(2));
    EXPECT_EQ(d->getSelectedId(), 0);
    EXPECT_EQ(rowText(0)->color(), d->selectedItemColor);
    EXPECT_EQ(rowText(2)->color(), d->notSelectedItemColor);
    EXPECT_TRUE(panel->sceneObject().activeSelf()); // choosing leaves it open
    d->setOptions({"X", "Y"});
    // The count is read after a frame, when the three old rows are gone and only the two new ones
    // are left. The selection starts again at the first option.
    h.step();
    EXPECT_EQ(panel->sceneObject().childCount(), 2u);
    EXPECT_EQ(d->getOptions(), (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(label->text(), "X");
}

TEST_F(FormWidgets, TheLabelledFieldShowsItsLabelWhileFilledOrEdited) {
    plat::World::AwakeBatch* batch = new plat::World::AwakeBatch(h.world());
    auto* label = rect("Label", canvasObj, {100, 20})->sceneObject().addComponent<plat::ui::Text>();
    auto* placeholder =
        rect("Placeholder", canvasObj, {100, 20})->sceneObject().addComponent<plat::ui::Text>();
    auto* underline = rect("Underline", canvasObj, {100, 2})->sceneObject().addComponent<plat::ui::Image>();
    plat::RectTransform* inputRect = rect("Input", canvasObj, {100, 30});
    auto* input = inputRect->sceneObject().addComponent<plat::ui::InputField>();
    input->setTextComponent(
        plat::createUiObject("Text", inputRect)->sceneObject().addComponent<plat::ui::Text>());
    auto* f = canvasObj->addComponent<ValloraUI_LabeledInputField>();
    f->label = label;
    f->placeholder = placeholder;
    f->underline = underline;
    f->textInput = input;
    // With translation off, the label keeps the text set below, which the checks then expect to
    // find in the placeholder as well.
    f->useTranslation = false;
    label->setText("E-mail");
    delete batch;

    struct Case {
        const char* text;
        bool focused;
        bool labelShown;
        plat::Color color;
    };
    // The label shows when the field has text or focus, and the placeholder shows in the one
    // remaining case. The colour follows the focus alone: a filled field without focus keeps the
    // disabled colour.
    const Case cases[] = {{"", false, false, f->disabledColor},
                          {"me@example.org", false, true, f->disabledColor},
                          {"", true, true, f->enabledColor},
                          {"me@example.org", true, true, f->enabledColor}};
    for (const Case& c : cases) {
        input->setText(c.text);
        c.focused ? input->activateInputField() : input->deactivateInputField();
        h.step();
        EXPECT_EQ(label->sceneObject().activeSelf(), c.labelShown) << c.text << c.focused;
        EXPECT_EQ(placeholder->sceneObject().activeSelf(), !c.labelShown) << c.text << c.focused;
        EXPECT_EQ(label->color(), c.color) << c.text << c.focused;
        EXPECT_EQ(underline->color(), c.color) << c.text << c.focused;
        EXPECT_EQ(placeholder->text(), "E-mail");
    }
}

TEST_F(FormWidgets, TheActionPanelFoldsOnAnActionOrAPressElsewhereOnTheUiNotOnTheGlobe) {
    plat::World::AwakeBatch* batch = new plat::World::AwakeBatch(h.world());
    auto face = [&](const char* name, plat::SceneObject* parent, plat::Vector2 at) {
        plat::RectTransform* r = rect(name, parent, {100, 40});
        r->setAnchoredPosition(at);
        r->sceneObject().addComponent<plat::ui::Image>();
        return r->sceneObject().addComponent<plat::ui::Button>();
    };
    plat::ui::Button* opener = face("Opener", canvasObj, {-300, 200});
    plat::RectTransform* panel = rect("Actions", canvasObj, {120, 200});
    plat::ui::Button* share = face("Share", &panel->sceneObject(), {0, 40});
    // Positions are measured from the centre of the 800 by 600 canvas, so this element is at
    // screen point (700, 100), where the third press lands.
    face("Other", canvasObj, {300, -200}); // another element of the UI
    auto* d = canvasObj->addComponent<ValloraUI_DropDownAction>();
    d->actionButtonContainer = &panel->sceneObject();
    d->dropDownButton = opener;
    delete batch;
    // Checked before any step, so the actions are collected as the component wakes. Only buttons
    // inside the container count; the opener and the other element are outside it.
    ASSERT_EQ(d->actions.size(), 1u);
    h.step();
    // The presses are matched against the laid-out rectangles, so the layout is brought up to date
    // before the first finger goes down.
    plat::Canvas::forceUpdateCanvases(h.world());
    vtest::FingerInjector fingers(h);

    // A press on the globe (no UI there) leaves it open, and so does a press on the opener.
    fingers.frame({{400, 550}});
    fingers.lift();
    EXPECT_TRUE(panel->sceneObject().activeSelf());
    fingers.frame({vtest::ui::screenCenter(&opener->sceneObject())});
    fingers.lift();
    EXPECT_TRUE(panel->sceneObject().activeSelf());
    // Elsewhere on the UI: folded.
    fingers.frame({{700, 100}});
    fingers.lift();
    EXPECT_FALSE(panel->sceneObject().activeSelf());
    // Choosing an action folds it too.
    d->displayActions();
    // The panel was opened again just before; otherwise this check would pass on a panel that the
    // last press had already folded.
    share->press();
    EXPECT_FALSE(panel->sceneObject().activeSelf());
}

TEST_F(FormWidgets, TheCheckBoxShowsThePictureOfItsState) {
    auto* toggle = canvasObj->addComponent<plat::ui::Toggle>();
    auto* box = canvasObj->addComponent<ValloraUI_CheckBox>();
    plat::SceneObject* on = plat::SceneObject::create("On");
    plat::SceneObject* off = plat::SceneObject::create("Off");
    box->checkBox = toggle;
    box->checkBoxOnUI = on;
    box->checkBoxOffUI = off;
    // The order covers both changes, on to off and off to on, and each is read after a frame.
    for (bool state : {true, false, true}) {
        toggle->setIsOn(state);
        h.step();
        EXPECT_EQ(on->activeSelf(), state);
        EXPECT_EQ(off->activeSelf(), !state);
    }
}

} // namespace
