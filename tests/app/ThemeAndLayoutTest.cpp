// Theme properties and styles, and the layout, scrolling and label components, on small UI trees.
#include "app/FixScrollRect.h"
#include "app/ScrollToRightOnStart.h"
#include "app/UIElementStyle.h"
#include "app/UIProperty.h"
#include "app/UIStyleLoader.h"
#include "app/UITheme.h"
#include "app/VL_OrientationUIDisplayCtrl.h"
#include "app/VL_ScrollRectTouchHandler.h"
#include "app/VL_SetAspectRatioFromTexture.h"
#include "app/VL_SetFirstSibling.h"
#include "app/VL_SetLocalizedTextWithUnitString.h"
#include "app/VL_SwipeScreen.h"
#include "app/VL_UnitSystemConvertion.h"
#include "platform/core/Layers.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace plat;

namespace vtest {

// An 800 x 600 screen and small builders of UI trees.
struct UiTest : ::testing::Test {
    SceneHarness h;

    // The screen size is set in the base constructor because derived fixtures build their canvas
    // in member initialisers, which run before their own constructor bodies but after this one.
    UiTest() {
        h.world().screen().width = 800;
        h.world().screen().height = 600;
    }
    // The returned RectTransform is not added here: it is expected to be on the object once the
    // Canvas component has been added, so the lookup has to come last.
    RectTransform* canvas(const std::string& name) {
        SceneObject* o = SceneObject::create(name);
        o->setLayer(layers::UI);
        o->addComponent<Canvas>()->setRenderMode(RenderMode::ScreenSpaceOverlay);
        return o->getComponent<RectTransform>();
    }
    // An element with an image, its lower-left corner at (x, y) of the parent's lower-left corner.
    RectTransform* panel(RectTransform* parent, const std::string& name, float x, float y, float w,
                         float hgt) {
        // With both anchors and the pivot at (0, 0), the anchored position is the offset between
        // the two lower-left corners and the size delta is the size itself. For example x = 400
        // and w = 300 cover 400 to 700 of the parent. Other anchors would make both numbers mean
        // something else.
        RectTransform* rt = createUiObject(name, parent);
        rt->setAnchors({0, 0}, {0, 0});
        rt->setPivot({0, 0});
        rt->setAnchoredPosition({x, y});
        rt->setSizeDelta({w, hgt});
        rt->sceneObject().addComponent<ui::Image>();
        return rt;
    }
    EventSystem& events() { return EventSystem::current(h.world()); }
};

} // namespace vtest

namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGreen{0, 1, 0, 1};

// Attaches one themed value to a style or to the theme itself. Kind and property name are plain
// strings, so a wrong one still compiles and shows up when the theme is applied. V is deduced
// apart from P, so the value only has to be assignable to the property's own value type.
template <typename P, typename V>
P* addProperty(SceneObject& on, const char* kind, const char* name, V value, bool isDefault = false) {
    auto* p = on.addComponent<P>();
    p->targetComponentType = kind;
    p->propName = name;
    p->value = value;
    p->defaultValueForComponent = isDefault;
    return p;
}

// Styles are children of the theme object and labels are children of the canvas. Tests set up both
// and then call h.step(), during which the theme is applied; a widget made after that needs
// another applyStyles().
struct ThemeTest : vtest::UiTest {
    RectTransform* root = canvas("Canvas");
    SceneObject* theme = SceneObject::create("Theme");

    ThemeTest() { theme->addComponent<UITheme>(); }

    // The object's name is the style id: nothing else here carries it, and loaders and
    // getStyleWithId() refer to the style by that name.
    SceneObject& style(const char* id) {
        SceneObject* s = SceneObject::create(id, theme);
        s->addComponent<UIElementStyle>();
        return *s;
    }
    // The loader is added just for labels that name styles. A label without one can still receive
    // the defaults that the theme holds for its kind.
    ui::Text* label(const char* name, std::vector<std::string> styles = {}) {
        RectTransform* rt = createUiObject(name, root);
        auto* t = rt->sceneObject().addComponent<ui::Text>();
        if (!styles.empty()) rt->sceneObject().addComponent<UIStyleLoader>()->styleIds = std::move(styles);
        return t;
    }
    // Counts lines that contain the text, so a line with the text twice counts once. The lines are
    // held in a local first so that both iterators belong to the same container.
    static long count(const vtest::LogCapture& log, const std::string& text) {
        auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

// Follows one value through the layers: "Both" gets red from the default for its kind, then blue
// from Warning, then green from Strong, because Strong comes last in its list.
TEST_F(ThemeTest, StylesOverrideTheKindsDefaultAndLaterStylesOverrideEarlierOnes) {
    // The default sits on the theme object, not on a style, and carries the default flag. That is
    // how it reaches Plain and Other, which have no loader.
    addProperty<UIColorProperty>(*theme, "Text", "color", kRed, true);
    addProperty<UIColorProperty>(style("Warning"), "Text", "color", kBlue);
    SceneObject& strong = style("Strong");
    addProperty<UIColorProperty>(strong, "Text", "color", kGreen);
    addProperty<UIFloatProperty>(strong, "Text", "fontSize", 22.f);
    // Within one style the later property on the same value wins.
    addProperty<UIFloatProperty>(strong, "Text", "fontSize", 24.f);

    ui::Text* plain = label("Plain");
    ui::Text* other = label("Other");
    ui::Text* warned = label("Warned", {"Warning"});
    ui::Text* both = label("Both", {"Warning", "Strong"});
    h.step();

    EXPECT_EQ(plain->color(), kRed);
    EXPECT_EQ(other->color(), kRed);
    EXPECT_EQ(warned->color(), kBlue);
    EXPECT_FLOAT_EQ(warned->fontSize(), 14.f); // the style does not touch the size
    EXPECT_EQ(both->color(), kGreen);
    EXPECT_FLOAT_EQ(both->fontSize(), 24.f);
}

// The faulty entries stand before the good ones, both among the properties of Mixed and in the
// label's list of ids. If handling stopped at the first failure, neither the blue colour nor the
// text would arrive.
TEST_F(ThemeTest, UnknownKindsPropertiesAndStyleIdsAreLoggedAndTheRestIsApplied) {
    // The capture has to exist before h.step(), since the messages are written while the theme is
    // applied.
    vtest::LogCapture log;
    SceneObject& s = style("Mixed");
    addProperty<UIColorProperty>(s, "Hologram", "color", kRed);
    addProperty<UIColorProperty>(s, "Text", "glow", kRed);
    addProperty<UIStringProperty>(s, "Text", "color", std::string("blue")); // wrong value type
    addProperty<UIColorProperty>(s, "Text", "color", kBlue);
    addProperty<UIStringProperty>(s, "Text", "text", std::string("Themed"));
    ui::Text* t = label("Label", {"Missing", "Mixed"});
    ui::Text* unstyled = label("Unstyled");
    h.step();

    EXPECT_EQ(t->color(), kBlue);
    EXPECT_EQ(t->text(), "Themed");
    // There is no default for the Text kind in this test, so a label without a loader keeps the
    // colour it was created with.
    EXPECT_NE(unstyled->color(), kBlue);
    // Exactly one, because a single loader names Mixed at this point; a message repeated for the
    // unstyled label would raise the count.
    EXPECT_EQ(count(log, "Type Not Found  : Hologram"), 1);
    EXPECT_EQ(count(log, "NO PROPERTY FOUND FOR : glow"), 1);
    EXPECT_EQ(count(log, "no style found for id : Missing"), 1);

    // Running the theme again (for widgets made later) logs once more per loader.
    ui::Text* late = label("Late", {"Mixed"});
    // The second pass visits the first label again as well, and its list still holds "Missing", so
    // that count goes from 1 to 2. The late label names just Mixed and adds nothing to it. The
    // result is read without a step, so the styles must be in place when the call returns.
    UITheme::Instance()->applyStyles();
    EXPECT_EQ(late->color(), kBlue);
    EXPECT_EQ(count(log, "no style found for id : Missing"), 2);
}

TEST_F(ThemeTest, NumbersConvertToTheOtherNumberTypeAndSpritesAndVectorsApply) {
    SceneObject& s = style("Big");
    // An integer property aimed at fontSize, which is a float: 18 has to arrive as 18.0 and not be
    // refused as a wrong type, as a string is for a colour.
    addProperty<UIIntProperty>(s, "Text", "fontSize", 18);
    // A style may address any component of the labelled object, here the RectTransform beside the
    // Text.
    addProperty<UIVector2Property>(s, "RectTransform", "sizeDelta", Vector2{120, 30});
    ui::Text* t = label("Label", {"Big"});

    RectTransform* iconRt = createUiObject("Icon", root);
    auto* icon = iconRt->sceneObject().addComponent<ui::Image>();
    auto sprite = Sprite::create(SpriteTexture::solid(4, 2, 9, 9, 9));
    addProperty<UISpriteProperty>(style("IconStyle"), "Image", "sprite", sprite);
    iconRt->sceneObject().addComponent<UIStyleLoader>()->styleIds = {"IconStyle"};
    // A style for images on a label leaves the label alone.
    t->sceneObject().getComponent<UIStyleLoader>()->styleIds.push_back("IconStyle");
    // By now the label's loader lists Big and IconStyle. The ids are read during this step, which
    // is why they could still be added after the label was made.
    h.step();

    EXPECT_FLOAT_EQ(t->fontSize(), 18.f);
    EXPECT_FLOAT_EQ(t->rectTransform().sizeDelta().x, 120.f);
    EXPECT_EQ(icon->sprite(), sprite);
}

TEST_F(ThemeTest, InactiveStylesAreNotFound) {
    SceneObject& s = style("Hidden");
    addProperty<UIColorProperty>(s, "Text", "color", kBlue);
    // Switched off before the first step, so the style is already inactive when the theme first
    // looks for it. It then counts as absent, and getStyleWithId() gives null although the object
    // still exists under the theme.
    s.setActive(false);
    ui::Text* t = label("Label", {"Hidden"});
    h.step();
    EXPECT_EQ(UITheme::Instance()->getStyleWithId("Hidden"), nullptr);
    EXPECT_NE(t->color(), kBlue);
}

// ---------------------------------------------------------------- scrolling

struct NestedScroll : vtest::UiTest {
    RectTransform* root = canvas("Canvas");
    ui::ScrollRect* outer = nullptr;
    RectTransform* outerContent = nullptr;
    VL_ScrollRectTouchHandler* touches = nullptr;
    RectTransform* inner = nullptr;

    NestedScroll() {
        // An 400 x 300 viewport at (0, 0) over content three times as wide.
        RectTransform* view = panel(root, "Outer", 0, 0, 400, 300);
        outer = view->sceneObject().addComponent<ui::ScrollRect>();
        // With vertical scrolling off, the drags and the wheel in these tests can be judged by the
        // content's x alone.
        outer->setVertical(false);
        outerContent = createUiObject("Content", view);
        outerContent->setAnchors({0, 0}, {0, 0});
        outerContent->setPivot({0, 0});
        // Content of 1200 in a view of 400 leaves 800 of travel: x goes from 0 at the left end to
        // -800 at the right end. The drags in the tests stay well inside that range, so no edge
        // affects their numbers.
        outerContent->setSizeDelta({1200, 300});
        outer->setContent(outerContent);
        // The inner list: a panel of the content carrying the forwarder.
        inner = panel(outerContent, "Inner", 50, 50, 200, 200);
        // The inner panel has no ScrollRect of its own. It covers 50 to 250 on both axes while the
        // content is at rest, so a pointer at (150, 150) lands on it and reaches the outer view
        // through this component.
        auto* fix = inner->sceneObject().addComponent<FixScrollRect>();
        // The touch handler sits on the outer view, where the timeline subscribes.
        touches = view->sceneObject().addComponent<VL_ScrollRectTouchHandler>();
        // Both references are set by hand before the first step, so the component has them when it
        // starts running.
        fix->MainScroll = outer;
        fix->touchhandler = touches;
        h.step();
    }
};

TEST_F(NestedScroll, DragsOnTheInnerViewMoveTheOuterOneAndTouchesReachSubscribersInOrder) {
    std::vector<std::string> got;
    // The handle is kept because removing this one listener later needs it; the other two stay for
    // the whole test.
    const auto first = touches->OnTouchDown.addListener([&] { got.push_back("down1"); });
    touches->OnTouchDown.addListener([&] { got.push_back("down2"); });
    touches->OnTouchUp.addListener([&] { got.push_back("up"); });

    EventSystem& es = events();
    // The press at x = 150 moves nothing by itself. The move to 120 passes the drag threshold and
    // becomes the reference point, so the move to 50 shifts the content by 50 - 120 = -70, not by
    // the full -100.
    es.pointerDown(0, {150, 150});
    es.pointerMove(0, {120, 150});
    es.pointerMove(0, {50, 150});
    es.pointerUp(0, {50, 150});
    // The drag starts once past the threshold, at x = 120; the content follows from there.
    EXPECT_NEAR(outerContent->anchoredPosition().x, -70.f, 1e-3f);
    // 70 of the 800 units of travel gives a normalised position of about 0.09, so the view has
    // left its start.
    EXPECT_GT(outer->horizontalNormalizedPosition(), 0.f);
    EXPECT_EQ(got, (std::vector<std::string>{"down1", "down2", "up"}));

    // A wheel scroll over it reaches the outer view too; an unsubscribed action no longer runs.
    const float before = outerContent->anchoredPosition().x;
    es.scroll({150, 150}, {-1, 0});
    EXPECT_NE(outerContent->anchoredPosition().x, before);
    // Removing one listener must leave the others and their order as they were: the next press
    // reports down2 and then up.
    touches->OnTouchDown.removeListener(first);
    got.clear();
    es.pointerDown(0, {150, 150});
    // Released where it was pressed, so no drag begins and just the touch events are seen.
    es.pointerUp(0, {150, 150});
    EXPECT_EQ(got, (std::vector<std::string>{"down2", "up"}));
}

TEST_F(NestedScroll, WithoutSubscribersATouchDoesNothingAndScrollToRightReachesTheEnd) {
    EventSystem& es = events();
    // Nobody has subscribed yet; the press and release have to pass through both events without
    // any listener.
    es.pointerDown(0, {150, 150});
    es.pointerUp(0, {150, 150});
    // Starts at x = 400, where the outer view ends, so the two views do not overlap.
    RectTransform* view = panel(root, "Second", 400, 0, 300, 300);
    auto* s = view->sceneObject().addComponent<ui::ScrollRect>();
    RectTransform* content = createUiObject("Content", view);
    content->setAnchors({0, 0}, {0, 0});
    content->setPivot({0, 0});
    content->setSizeDelta({900, 300});
    s->setContent(content);
    view->sceneObject().addComponent<ScrollToRightOnStart>();
    // The scroll to the end happens in this step, after the content has its size. The overflow is
    // 900 - 300 = 600, hence a normalised position of 1 and x = -600.
    h.step();
    EXPECT_FLOAT_EQ(s->horizontalNormalizedPosition(), 1.f);
    EXPECT_NEAR(content->anchoredPosition().x, -600.f, 1e-3f);
}

// ---------------------------------------------------------------- swipe pages, siblings, labels

struct Widgets : vtest::UiTest {};

TEST_F(Widgets, SwipePagesSitSideBySideOneViewportWideInSiblingOrder) {
    RectTransform* root = canvas("Canvas");
    RectTransform* slider = panel(root, "Slider", 100, 50, 500, 400);
    auto* scroll = slider->sceneObject().addComponent<ui::ScrollRect>();
    // The viewport (360 x 240) differs from the slider (500 x 400) on purpose of the checks below:
    // the page size shows which of the two was used.
    RectTransform* viewport = panel(slider, "Viewport", 0, 0, 360, 240);
    scroll->setViewport(viewport);
    RectTransform* content = createUiObject("Content", viewport);
    scroll->setContent(content);
    std::vector<RectTransform*> pages;
    for (const char* n : {"P0", "P1", "P2"}) {
        // The pages start as 10 x 10 panels on top of one another, so the size, pivot and place
        // checked later can come just from the component added to them.
        pages.push_back(panel(content, n, 0, 0, 10, 10));
        pages.back()->sceneObject().addComponent<VL_SwipeScreen>();
    }
    h.step(2);
    for (RectTransform* p : pages) {
        EXPECT_FLOAT_EQ(p->width(), 360.f);
        EXPECT_FLOAT_EQ(p->height(), 240.f);
        EXPECT_EQ(p->pivot(), (Vector2{0, 1}));
    }
    // Page i stands at i times the viewport width, so the third lies 2 * 360 = 720 from the first.
    EXPECT_FLOAT_EQ(pages[2]->anchoredPosition().x - pages[0]->anchoredPosition().x, 720.f);
    EXPECT_FLOAT_EQ(pages[1]->anchoredPosition().x, 360.f);
    // Corner 0 is the lower-left one. Comparing world corners shows that the pages really lie
    // apart on screen, whatever their anchors are.
    const float left0 = pages[0]->worldCorners()[0].x, left2 = pages[2]->worldCorners()[0].x;
    EXPECT_FLOAT_EQ(left2 - left0, 720.f);
}

TEST_F(Widgets, FirstSiblingMovesBehindAndAspectRatioFollowsTheTexture) {
    RectTransform* root = canvas("Canvas");
    panel(root, "A", 0, 0, 10, 10);
    panel(root, "B", 0, 0, 10, 10);
    RectTransform* back = panel(root, "Back", 0, 0, 10, 10);
    // Back is created last and so starts at index 2, behind A and B in the child list; the step
    // has to bring it to index 0.
    back->sceneObject().addComponent<VL_SetFirstSibling>();
    RectTransform* pic = panel(root, "Picture", 0, 0, 100, 100);
    auto* fitter = pic->sceneObject().addComponent<ui::AspectRatioFitter>();
    auto* keep = pic->sceneObject().addComponent<VL_SetAspectRatioFromTexture>();
    keep->sourceImage = pic->sceneObject().getComponent<ui::Image>();
    keep->aspectRatioFitter = fitter;
    h.step();
    EXPECT_EQ(root->sceneObject().child(0)->name(), "Back");
    EXPECT_FLOAT_EQ(fitter->aspectRatio(), 1.f); // no sprite yet: unchanged
    // The sprite arrives after the component has started, so the ratio has to be picked up in a
    // later step: 64 / 16 = 4.
    pic->sceneObject().getComponent<ui::Image>()->setSprite(
        Sprite::create(SpriteTexture::solid(64, 16, 0, 0, 0)));
    h.step();
    EXPECT_FLOAT_EQ(fitter->aspectRatio(), 4.f);
}

// The localisation instance and the unit system are static and outlive a test, so this fixture
// sets them up and puts them back. Otherwise the language or units of one test would leak into the
// next.
struct UnitLabel : vtest::UiTest {
    vtest::TempDataFolder folder;
    LocalizationManager loc;
    UnitLabel() {
        Preferences::resetForTests();
        TermTable en;
        en.language = "English";
        en.code = "en";
        en.terms["Stats/Altitude"] = "Altitude";
        loc.addLanguage(en);
        LocalizationManager::setInstance(&loc);
        VL_UnitSystemConvertion::setSystemOfMeasure(SystemOfMeasure::Metric);
    }
    ~UnitLabel() override {
        // The instance is a pointer to the member loc, which is destroyed after this body has run.
        // It has to be cleared first or it would dangle.
        LocalizationManager::setInstance(nullptr);
        VL_UnitSystemConvertion::initDone = false;
        VL_UnitSystemConvertion::preferedUnitSystem = SystemOfMeasure::NotSet;
        Preferences::resetForTests();
    }
};

TEST_F(UnitLabel, ALabelShowsTheTermWithTheUnitInParenthesesOrAlone) {
    RectTransform* root = canvas("Canvas");
    // The term and the unit are filled in before the first step, so the component finds them when
    // it sets the text.
    auto make = [&](const char* name, UnitOfMeasure unit) {
        RectTransform* rt = createUiObject(name, root);
        auto* text = rt->sceneObject().addComponent<ui::Text>();
        auto* c = rt->sceneObject().addComponent<VL_SetLocalizedTextWithUnitString>();
        c->LocString = "Stats/Altitude";
        c->mesureUnit = unit;
        return text;
    };
    ui::Text* withUnit = make("WithUnit", UnitOfMeasure::altitude);
    ui::Text* alone = make("Alone", UnitOfMeasure::none);
    h.step();
    EXPECT_EQ(withUnit->text(),
              "Altitude (" + VL_UnitSystemConvertion::getUnitString(UnitOfMeasure::altitude) + ")");
    EXPECT_EQ(alone->text(), "Altitude");
    // The system changes while the labels already exist, so the next step has to rewrite their
    // text.
    VL_UnitSystemConvertion::setSystemOfMeasure(SystemOfMeasure::Imperial);
    h.step();
    EXPECT_EQ(withUnit->text(),
              "Altitude (" + VL_UnitSystemConvertion::getUnitString(UnitOfMeasure::altitude) + ")");
    // Guards the check above: had the switch no effect, both sides there would still agree on the
    // metric text.
    EXPECT_NE(VL_UnitSystemConvertion::getUnitString(UnitOfMeasure::altitude),
              VL_UnitSystemConvertion::getUnitObject(UnitOfMeasure::altitude).metricTxt);
}

TEST_F(Widgets, DisplayOnlyOrientationsShowsTheNamedOnesAndSkipsUnknownNames) {
    SceneObject* holder = SceneObject::create("Aspects");
    auto* ctrl = holder->addComponent<VL_OrientationUIDisplayCtrl>();
    for (const char* n : {"N", "E", "S", "W"}) {
        // The two lists are parallel: the object at index i is shown for the name at index i, so
        // they must be filled together.
        ctrl->orientationsGO.emplace_back(SceneObject::create(n, holder));
        ctrl->orientations.emplace_back(n);
    }
    // Collects names in list order, not in the order asked for, which is why {"S", "NNE", "N"}
    // reads back as "NS".
    auto shown = [&] {
        std::string s;
        for (auto& o : ctrl->orientationsGO)
            if (o->activeSelf()) s += o->name();
        return s;
    };
    ctrl->displayOnlyOrientations({"S", "NNE", "N"});
    EXPECT_EQ(shown(), "NS");
    // An empty request matches no name, so the objects shown by the call before are hidden again.
    ctrl->displayOnlyOrientations({});
    EXPECT_EQ(shown(), "");
}

} // namespace
