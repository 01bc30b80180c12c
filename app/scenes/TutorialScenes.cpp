/*
 * Builds the first-use tutorial and the onboarding questions in code. registerTutorialScenes ties
 * each builder to its scene name. Each builder creates a canvas with a controller, adds slides or
 * pages and hands them to that controller, whose lists give the order in which they were added.
 * The buttons hold a handle to the controller and call its methods with fixed answers, so moving
 * from one step to the next is the controller's work and not this code's.
 */
#include "app/scenes/TutorialScenes.h"

#include "app/VL_tutorialV2Ctrl.h"
#include "app/Vallora_FirstUseTutorialCtrl.h"
#include "app/scenes/LoadingMessageTemplates.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace vallora {
namespace {

const plat::Color kSlideColour{0.07f, 0.11f, 0.18f, 1};
const plat::Color kButtonColour{0.95f, 0.55f, 0.18f, 1};
// For the declining "Not now" buttons, so that they stand back behind the accepting ones.
const plat::Color kQuietButtonColour{0.25f, 0.3f, 0.38f, 1};

// Anchored to opposite corners with a zero size delta, the element has exactly its parent's size
// and follows it when the screen changes.
plat::RectTransform* fill(const std::string& name, plat::SceneObject* parent) {
    plat::RectTransform* rt = plat::createUiObject(name, parent);
    rt->setAnchors({0, 0}, {1, 1});
    rt->setSizeDelta({0, 0});
    return rt;
}

// Offsets count from the parent's centre with y upwards, so {0, -120} lies 120 units below the
// middle.
plat::RectTransform* element(const std::string& name, plat::SceneObject* parent, plat::Vector2 size,
                             plat::Vector2 offset) {
    plat::RectTransform* rt = plat::createUiObject(name, parent);
    rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->setSize(size);
    rt->setAnchoredPosition(offset);
    return rt;
}

// Returns the component so that callers can adjust it, as the prompt does with its dark text.
// Pointer hits are off, which leaves clicks to the button or field behind.
plat::ui::Text* text(plat::SceneObject* parent, const std::string& name, const std::string& content,
                     float size, plat::Vector2 offset, plat::Vector2 box = {640, 60}) {
    auto* t = element(name, parent, box, offset)->sceneObject().addComponent<plat::ui::Text>(content);
    t->setFontSize(size);
    t->setColor({1, 1, 1, 1});
    t->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    t->setRaycastTarget(false);
    return t;
}

// The image is what takes the clicks and shows the colour; the caption on top ignores them.
// `quiet` changes nothing but the colour.
plat::ui::Button* button(plat::SceneObject* parent, const std::string& name, const std::string& caption,
                         plat::Vector2 offset, std::function<void()> action, bool quiet = false) {
    plat::RectTransform* rt = element(name, parent, {220, 48}, offset);
    rt->sceneObject().addComponent<plat::ui::Image>()->setColor(quiet ? kQuietButtonColour : kButtonColour);
    auto* b = rt->sceneObject().addComponent<plat::ui::Button>();
    b->onClick().addListener(std::move(action));
    text(&rt->sceneObject(), "Text", caption, 17, {0, 0}, {220, 48});
    return b;
}

// Binds a controller method and its arguments into a click action. The argument types come from
// the member pointer alone and are decayed, so a parameter taken by const reference is still
// stored as a copy and outlives the loop variable it came from. The stored values are passed
// afresh at every click, and a dead handle makes the click do nothing.
template <typename T, typename... A>
std::function<void()> call(plat::Handle<T> h, void (T::*fn)(A...), std::decay_t<A>... args) {
    return [h, fn, args...] {
        if (T* t = h.get()) (t->*fn)(args...);
    };
}

// A higher sorting order is drawn in front: the onboarding's 50 covers the tutorial's 10 if both
// are present.
plat::SceneObject* canvasRoot(const char* name, int sortingOrder) {
    plat::SceneObject* root = plat::SceneObject::create(name);
    root->setLayer(plat::layers::UI);
    auto* c = root->addComponent<plat::Canvas>();
    c->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    c->setSortingOrder(sortingOrder);
    return root;
}

// ---------------------------------------------------------------- the first-use tutorial

struct SlideText {
    const char* name;
    const char* title;
    const char* body;
    const char* video;
};

void buildTutorial(plat::Scene&) {
    plat::SceneObject* root = canvasRoot(kTutorialCanvasObject, 10);
    auto* ctrl = root->addComponent<Vallora_FirstUseTutorialCtrl>();
    // The intro plays in slot 0; slot 1 waits for the web build's second player.
    ctrl->videoSlots = {{true, "intro_phone1.mp4"}, {false, "intro_phone2.mp4"}};
    ctrl->tutorialCanvas = root->getComponent<plat::Canvas>();
    // Shared by all the slide buttons below, each of which stores its own copy.
    plat::Handle<Vallora_FirstUseTutorialCtrl> h(ctrl);

    // Creation order is drawing order among siblings: the background first, then the video area,
    // then the container whose slides must lie over both.
    fill("Background", root)->sceneObject().addComponent<plat::ui::Image>()->setColor(kSlideColour);
    // Covers y from 50 to 250. A slide's title box ends at 40, its body lies between -70 and -10
    // and a button at -120 starts at -96, so nothing overlaps.
    plat::RectTransform* holder = element("VideoPlaceHolder", root, {360, 200}, {0, 150});
    holder->sceneObject().addComponent<plat::ui::Image>()->setColor({0.16f, 0.22f, 0.32f, 1});
    text(&holder->sceneObject(), "Text", "Vallora", 28, {0, 0}, {360, 200});
    ctrl->videoPlaceHolder = &holder->sceneObject();
    plat::RectTransform* container = fill("ScreenContainer", root);
    ctrl->ScreenContainer = container;

    // Creates a slide with its texts and returns it paired with its video name. The caller adds
    // the buttons afterwards.
    auto makeSlide = [&](const SlideText& s) {
        plat::SceneObject* obj = &fill(s.name, &container->sceneObject())->sceneObject();
        text(obj, "Title", s.title, 28, {0, 10});
        text(obj, "Body", s.body, 17, {0, -40}, {640, 60});
        // Slides start hidden, so none shows until it is activated.
        obj->setActive(false);
        return ScreenVideoPair{obj, s.video};
    };

    ScreenVideoPair welcome =
        makeSlide({"Welcome", "Welcome to Vallora", "3D maps for the mountains, online and offline",
                   "intro_phone1.mp4"});
    button(welcome.screen.get(), "NextBtn", "Next", {0, -120},
           call(h, &Vallora_FirstUseTutorialCtrl::Switch2NextSlide));
    ScreenVideoPair location =
        makeSlide({"Location", "Where are you?", "Your position puts you on the map and records your tracks",
                   "intro_phone2.mp4"});
    button(location.screen.get(), "AllowBtn", "Allow", {-120, -120},
           call(h, &Vallora_FirstUseTutorialCtrl::allowLocationAccess));
    button(location.screen.get(), "DenyBtn", "Not now", {120, -120},
           call(h, &Vallora_FirstUseTutorialCtrl::noLocationAccess), true);
    ScreenVideoPair sport = makeSlide({"Sport", "What is your sport?", "The map adapts to it", ""});
    struct SportButton {
        const char* name;
        const char* caption;
        const char* sport;
        float x, y;
    };
    // A two by two grid. Centres 240 apart with buttons 220 wide leave 20 between the columns, and
    // 60 apart with a height of 48 leave 12 between the rows.
    for (SportButton b : {SportButton{"ParaglidingBtn", "Paragliding", "paragliding", -120, -100},
                          SportButton{"SkitouringBtn", "Ski touring", "skitouring", 120, -100},
                          SportButton{"HikingBtn", "Hiking", "hiking", -120, -160},
                          SportButton{"OtherBtn", "Other", "other", 120, -160}})
        button(sport.screen.get(), b.name, b.caption, {b.x, b.y},
               call(h, &Vallora_FirstUseTutorialCtrl::mainSport, std::string(b.sport)));
    // The order here is the order of the common slides.
    ctrl->ScreenAndVideos = {welcome, location, sport};

    // Builds the slides for one sport and adds them to the controller under `sportName`.
    auto sportSlides = [&](const char* sportName, std::vector<SlideText> texts) {
        SportScreenPair pair{sportName, {}};
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ScreenVideoPair s = makeSlide(texts[i]);
            // Only the caption depends on this. With two slides the first says "Next" and the
            // second "Start", yet both call Switch2NextSlide, so the controller has to recognise
            // the end itself.
            const bool last = i + 1 == texts.size();
            button(s.screen.get(), "NextBtn", last ? "Start" : "Next", {0, -120},
                   call(h, &Vallora_FirstUseTutorialCtrl::Switch2NextSlide));
            pair.screens.push_back(s);
        }
        // Moved in once it is complete; `pair` must not be used after this.
        ctrl->sportsSpecificScreens.push_back(std::move(pair));
    };
    sportSlides("paragliding", {{"ParaglidingAirspaces", "Fly in 3D",
                                 "Airspaces, wind and thermals over the relief", "paragliding.mp4"},
                                {"ParaglidingReplay", "Replay your flights",
                                 "Open a track file to see it on the globe", ""}});
    sportSlides("skitouring",
                {{"SkitouringSlopes", "Read the slopes", "Steepness and aspects shaded on the terrain",
                  "skitouring.mp4"},
                 {"SkitouringAvalanche", "Avalanche bulletins", "The danger by aspect and altitude", ""}});
    sportSlides("other",
                {{"OtherRoutes", "Find routes", "Route suggestions and the map of departures", "other.mp4"},
                 {"OtherOffline", "Go offline", "Download an area before you leave", ""}});
}

// ---------------------------------------------------------------- the onboarding pages

void buildOnboarding(plat::Scene&) {
    // Unlike the tutorial's slides, the pages are children of the canvas itself and are left
    // active here.
    plat::SceneObject* root = canvasRoot(kOnboardingCanvasObject, 50);
    auto* ctrl = root->addComponent<VL_tutorialV2Ctrl>();
    plat::Handle<VL_tutorialV2Ctrl> h(ctrl);

    // Adds a page to the controller's list as well as to the canvas, so the sequence of these
    // calls fixes the page indices: Welcome is 0, Sport 1, Feature 2, Location 3 and the last page
    // 4.
    auto page = [&](const char* name, const char* title) {
        plat::SceneObject* obj = &fill(name, root)->sceneObject();
        obj->addComponent<plat::ui::Image>()->setColor({0.07f, 0.11f, 0.18f, 0.94f});
        text(obj, "Title", title, 26, {0, 100});
        ctrl->pages.emplace_back(obj);
        return obj;
    };
    plat::SceneObject* welcome = page("Welcome", "A few questions to set up your map");
    button(welcome, "StartBtn", "Start", {0, -20}, call(h, &VL_tutorialV2Ctrl::StartPage));
    plat::SceneObject* sport = page("Sport", "Your main sport?");
    // Steps of 56 with buttons 48 high leave 8 between them; the four centres fall at 20, -36, -92
    // and -148.
    float y = 20;
    for (const char* s : {"paragliding", "skitouring", "hiking", "other"}) {
        // The same word serves as object name, caption and answer, so changing the visible text
        // here also changes what the controller receives.
        button(sport, std::string(s) + "Btn", s, {0, y},
               call(h, &VL_tutorialV2Ctrl::mainSport, std::string(s)));
        y -= 56;
    }
    plat::SceneObject* feature = page("Feature", "What are you most interested in?");
    // Starts the second column of answers at the top again.
    y = 20;
    for (const char* f : {"routes", "weather", "offline", "other"}) {
        button(feature, std::string(f) + "Btn", f, {0, y},
               call(h, &VL_tutorialV2Ctrl::mainFeature, std::string(f)));
        y -= 56;
    }
    plat::SceneObject* location = page("Location", "May the map use your position?");
    button(location, "AllowBtn", "Allow", {-120, -20}, call(h, &VL_tutorialV2Ctrl::allowLocationAccess));
    button(location, "DenyBtn", "Not now", {120, -20}, call(h, &VL_tutorialV2Ctrl::noLocationAccess), true);
    // Named by the controller's constant so that the controller can recognise it. It has no
    // button, so no click on the page itself leads onward.
    plat::SceneObject* applying = page(VL_tutorialV2Ctrl::kAutoAdvancePage, "Preparing your map...");
    (void)applying;

    // The free answer for "other", over the pages.
    plat::SceneObject* prompt = &element("OtherPrompt", root, {460, 240}, {0, 0})->sceneObject();
    prompt->addComponent<plat::ui::Image>()->setColor({0.97f, 0.97f, 0.98f, 1});
    // Left blank because the controller gets this text through `questionText` and can fill in the
    // question.
    plat::ui::Text* question = text(prompt, "Question", "", 18, {0, 70}, {420, 40});
    question->setColor({0.1f, 0.1f, 0.12f, 1});
    plat::RectTransform* fieldRt = element("PromptField", prompt, {400, 44}, {0, 10});
    fieldRt->sceneObject().addComponent<plat::ui::Image>()->setColor({0.88f, 0.9f, 0.93f, 1});
    auto* field = fieldRt->sceneObject().addComponent<plat::ui::InputField>();
    // A child of the field that shows what is typed. It ignores pointer hits, so a click lands on
    // the field's image.
    plat::ui::Text* fieldText = text(&fieldRt->sceneObject(), "Text", "", 16, {0, 0}, {390, 44});
    fieldText->setColor({0.1f, 0.1f, 0.12f, 1});
    // Without this link the field would have no text component to write to.
    field->setTextComponent(fieldText);
    button(prompt, "SendBtn", "Send", {0, -70}, call(h, &VL_tutorialV2Ctrl::sendPromptValue));
    // Assigned after the Send button is wired, which is fine because its handle is resolved only
    // at the click.
    ctrl->OtherPrompt = prompt;
    ctrl->promptField = field;
    ctrl->questionText = question;
}

} // namespace

// Only stores the builders under their scene names; no object is created until one of the scenes
// is loaded.
void registerTutorialScenes() {
    registerLoadingMessageTemplates();
    plat::registerScene(kFirstUseTutorialScene, buildTutorial);
    plat::registerScene(kOnboardingScene, buildOnboarding);
}

} // namespace vallora
