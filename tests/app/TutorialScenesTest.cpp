// The first-use tutorial and the onboarding pages, loaded through the scene system from their real
// builders, with the video player stand-in, the analytics recorder and the real map scene (its
// hosts pointed at a closed port).
#include "app/scenes/TutorialScenes.h"
#include "app/SorvinLoadingMessageDisplay.h"
#include "app/VL_DisplayOnlyForSportsService.h"
#include "app/VL_ExecuteNextFrameService.h"
#include "app/VL_TutorialLinks.h"
#include "app/VL_Tutorials.h"
#include "app/VL_tutorialV2Ctrl.h"
#include "app/ValloraLoadingMessage.h"
#include "app/Vallora_FirstUseTutorialCtrl.h"
#include "app/scenes/MapScene.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/VL_Location.h"
#include "engine/requests/RequestStack.h"
#include "platform/core/ThreadPool.h"
#include "platform/input/Input.h"
#include "platform/net/HostSettings.h"
#include "platform/services/Analytics.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/engine/CameraScene.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_RouteComputationCtrl.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace plat;
using Names = std::vector<std::string>;

namespace {

// The map's hosts at a closed port while alive, so the globe loads without the network.
class ClosedHosts {
public:
    // Each host is read before it is overwritten, and saved_ keeps it under the same index as its
    // role in kRoles so the destructor can put it back.
    ClosedHosts() {
        const std::string closed = vtest::MapSceneRun::closedHost();
        for (std::size_t i = 0; i < kRoles.size(); ++i) {
            saved_[i] = HostSettings::shared().host(kRoles[i]);
            HostSettings::shared().setHost(kRoles[i], closed);
        }
    }
    ~ClosedHosts() {
        // The order matters: pool jobs finish first, then the request stack is emptied, and only
        // then do the former hosts return. Restoring them earlier could let work begun under the
        // closed port pick up a real host.
        ThreadPool::shared().waitIdle();
        RequestStack::clear();
        for (std::size_t i = 0; i < kRoles.size(); ++i)
            HostSettings::shared().setHost(kRoles[i], saved_[i]);
    }

private:
    // The loops run to kRoles.size() and index saved_ with the same number, so both arrays must
    // grow together when a role is added.
    static constexpr std::array<HostRole, 4> kRoles{HostRole::MapTileService, HostRole::Terrain,
                                                    HostRole::WorldMapTiles, HostRole::FilesBucket};
    std::array<HostAddress, 4> saved_;
};

// Remembers the stored activity when its object is shown.
struct ActivityWhenShown : Component {
    // Stays -1 when the object was never enabled, and also when it was enabled with no activity
    // stored.
    int seen = -1;
    void onEnable() override { seen = Preferences::getInt("ActivityTypeID", -1); }
};

// Common ground for both groups of tests: clean preferences, an 800 by 600 screen, recorded
// analytics and the scenes registered for loading. The folder is declared before the harness, so
// it is destroyed after it and outlives the world.
struct Tutorials : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    std::shared_ptr<RecordingAnalytics> events = std::make_shared<RecordingAnalytics>();

    Tutorials() {
        Preferences::resetForTests();
        setAnalytics(events);
        h.world().screen().width = 800;
        h.world().screen().height = 600;
        vallora::registerTutorialScenes();
        // The map has to be registered too, because finishing the slides loads it.
        vallora::registerMapScene();
    }
    ~Tutorials() override {
        // Takes the recorder out again so that later tests do not log into this fixture's events.
        setAnalytics(nullptr);
        Preferences::resetForTests();
    }
    static SceneObject* find(const char* name) { return findPath(name); }
    static bool doubleTaps() { return VL_RouteComputationCtrl::Instance()->enableDoubleTapDetection; }
    // A hidden object counts as not shown, because findPath() gives null for it just as for one
    // that does not exist.
    static bool shown(const char* name) { return find(name) != nullptr; }
    // "Object/Child...": the active object of that name, then the path below it.
    static SceneObject* findPath(const std::string& path) {
        // "Welcome/NextBtn" splits into the object "Welcome" and the path "NextBtn" below it.
        // Without a slash, substr(0, npos) keeps the whole name and the lookup ends at the object.
        const auto slash = path.find('/');
        SceneObject* o = World::current().findObject(path.substr(0, slash));
        if (!o || slash == std::string::npos) return o;
        SceneObject* below = o->find(path.substr(slash + 1));
        // find() on an object also returns inactive children, so the active state has to be
        // checked here, parents included.
        return below && below->activeInHierarchy() ? below : nullptr;
    }
    // A failed ASSERT leaves only this helper; the calling test runs on, and the path in the
    // message tells which press failed.
    static void press(const std::string& path) {
        SceneObject* o = findPath(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_NE(o->getComponent<ui::Button>(), nullptr) << path;
        o->getComponent<ui::Button>()->press();
    }
    static Vallora_FirstUseTutorialCtrl* tutorial() {
        return World::current().findObjectOfType<Vallora_FirstUseTutorialCtrl>();
    }
    static std::shared_ptr<VL_Location> fix(float lat, float lng, float alt) {
        return std::make_shared<VL_Location>(lat, lng, alt);
    }
};

TEST_F(Tutorials, ANewUserGoesThroughTheSlidesToTheMapWhereTheTourStartsHalfASecondLater) {
    // Has to stand before the map is loaded. As a local of the test body it is destroyed before
    // the fixture's world, so the hosts are restored while that world still exists.
    ClosedHosts hosts;
    h.world().loadScene(vallora::kFirstUseTutorialScene);
    h.step();
    Vallora_FirstUseTutorialCtrl* t = tutorial();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(shown("Welcome"));
    EXPECT_FALSE(shown("Location"));
    // Three slides exist before a sport is chosen, Welcome, Location and Sport, at indexes 0 to 2.
    // The value matches the last index, not the count.
    EXPECT_EQ(t->totalScreens, 2);
    ASSERT_TRUE(shown("VideoPlaceHolder"));

    press("Welcome/NextBtn");
    h.step();
    EXPECT_TRUE(shown("Location"));
    EXPECT_FALSE(shown("Welcome"));
    EXPECT_EQ(t->videoSlots[0].content, "intro_phone2.mp4");
    press("Location/AllowBtn");
    h.step();
    EXPECT_TRUE(shown("Sport"));
    press("Sport/SkitouringBtn");
    h.step();
    EXPECT_TRUE(shown("SkitouringSlopes"));
    press("SkitouringSlopes/NextBtn");
    h.step();
    EXPECT_TRUE(shown("SkitouringAvalanche"));
    EXPECT_EQ(events->names(), (Names{"tutorial_allowLocation", "tutorial_sport_skitouring"}));
    // The default of 1 is also what a missing key gives, so this holds whether the flag was never
    // written or is still 1.
    EXPECT_EQ(Preferences::getInt("FirstUse", 1), 1);

    // The last slide's next ends the tutorial: the globe loads over frames behind the spinner.
    press("SkitouringAvalanche/NextBtn");
    // Read before any step: the flag is cleared within the press itself, not once the map has
    // loaded.
    EXPECT_EQ(Preferences::getInt("FirstUse", 1), 0);
    auto* spinner = SorvinLoadingMessageDisplay::Instance();
    ASSERT_NE(spinner, nullptr);
    h.step(3);
    ASSERT_NE(h.world().findScene(vallora::kMapScene), nullptr);
    EXPECT_EQ(h.world().findScene(vallora::kFirstUseTutorialScene), nullptr);
    EXPECT_EQ(tutorial(), nullptr);
    VL_Tutorials* tours = VL_Tutorials::Instance();
    ASSERT_NE(tours, nullptr);
    ASSERT_NE(tours->container.get(), nullptr);
    EXPECT_FALSE(tours->container->activeSelf());
    // At 60 steps a second the half-second delay takes 30 steps, so 36 leave a small margin. The
    // check just before makes sure the tour had not opened with the map.
    h.step(36); // 0.6 s
    EXPECT_TRUE(tours->container->activeSelf());
    EXPECT_EQ(Preferences::getInt(VL_Tutorials::kGeneralOverviewKey), 1);
}

TEST_F(Tutorials, OtherSportsAddTheOtherSlidesAndParaglidingStoresItsActivityBeforeItsSlides) {
    struct Case {
        const char* button;
        const char* event;
        const char* firstSlide;
        int activity; // -1: unchanged
    };
    for (Case c : {Case{"HikingBtn", "tutorial_sport_hiking", "OtherRoutes", -1},
                   Case{"OtherBtn", "tutorial_sport_other", "OtherRoutes", -1},
                   Case{"ParaglidingBtn", "tutorial_sport_paragliding", "ParaglidingAirspaces", 9}}) {
        SCOPED_TRACE(c.button);
        // The three cases share one fixture, so stored values and events are wiped for each.
        // Otherwise a previous case's activity or event could satisfy or spoil the checks.
        Preferences::deleteAll();
        events->clear();
        h.world().loadScene(vallora::kFirstUseTutorialScene);
        h.step();
        // The slide is still hidden here, so it is reached through the active canvas; findPath()
        // would return null for it.
        auto* watch = World::current()
                          .findObject(vallora::kTutorialCanvasObject)
                          ->find(std::string("ScreenContainer/") + c.firstSlide);
        ASSERT_NE(watch, nullptr);
        auto* probe = watch->addComponent<ActivityWhenShown>();
        // Jumps straight to the sport slide. Going through Location/AllowBtn would add its own
        // event, and the list below must hold just the sport's.
        tutorial()->Switch2Slide(2);
        h.step();
        tutorial()->currentSlide = 2;
        press(std::string("Sport/") + c.button);
        EXPECT_TRUE(tutorial()->addedAllScreens);
        EXPECT_TRUE(shown(c.firstSlide));
        // The probe read the preference at the moment the slide was enabled. For paragliding it
        // must already see 9; had the activity been stored after the slide opened, it would have
        // seen -1.
        EXPECT_EQ(probe->seen, c.activity);
        EXPECT_EQ(events->names(), (Names{c.event}));
        // The three opening slides plus the two that the chosen sport adds.
        EXPECT_EQ(tutorial()->ScreenAndVideos.size(), 5u);
    }
}

TEST_F(Tutorials, SlidesPastTheListDoNothingBeforeTheSportAndBackPlaysTheThirdIntro) {
    h.world().loadScene(vallora::kFirstUseTutorialScene);
    h.step();
    Vallora_FirstUseTutorialCtrl* t = tutorial();
    // One below the range, the first index past the three opening slides, and one far beyond. None
    // may change the slide or end the tutorial by loading the map.
    for (int n : {-1, 3, 40}) {
        t->Switch2Slide(n);
        EXPECT_TRUE(shown("Welcome")) << n;
    }
    EXPECT_EQ(h.world().findScene(vallora::kMapScene), nullptr);
    // The key is down for a single step and then released, so the following steps do not see it
    // held.
    h.world().input().setKey(Key::Escape, true);
    h.step();
    h.world().input().setKey(Key::Escape, false);
    EXPECT_EQ(t->videoSlots[0].content, Vallora_FirstUseTutorialCtrl::kBackVideo);
    EXPECT_TRUE(shown("Welcome"));
    EXPECT_NE(h.world().findScene(vallora::kFirstUseTutorialScene), nullptr);

    // The placeholder hides once slot 0 plays, is ready and has passed 100.
    h.step(3);
    EXPECT_TRUE(t->isPlaying[0]);
    EXPECT_TRUE(t->isPlaybackReady[0]);
    EXPECT_TRUE(shown("VideoPlaceHolder"));
    // The first three steps are 50 ms of stepped time, too early for the placeholder to go; with
    // these eight it is about 183 ms.
    h.step(8);
    EXPECT_GT(t->getPosition(0), 100);
    EXPECT_FALSE(shown("VideoPlaceHolder"));
    t->stop(0);
    EXPECT_FALSE(t->isPlaying[0]);
}

TEST_F(Tutorials, TwoPositionsMoveTheGlobeOnceAndOtherCanvasesHideWhileTheSlidesShow) {
    vtest::CameraScene globe(h);
    SceneObject* other = SceneObject::create("MapUi");
    other->addComponent<Canvas>();
    // Additive, so that the globe and the "MapUi" canvas stay loaded beside the tutorial and can
    // be seen to hide and come back.
    h.world().loadScene(vallora::kFirstUseTutorialScene, LoadSceneMode::Additive);
    h.step();
    EXPECT_FALSE(other->activeSelf());
    EXPECT_TRUE(find(vallora::kTutorialCanvasObject) != nullptr);

    tutorial_links::publishLocation(fix(45.9f, 6.87f, 1035.f));
    h.step();
    EXPECT_NEAR(globe.earth->getLat(), 45.9f, 1e-3f);
    EXPECT_NEAR(globe.earth->getLng(), 6.87f, 1e-3f);
    EXPECT_NEAR(globe.earth->getZoom(), 20000.f, 1.f);
    // The first position has already set setCoords, so this one must leave the globe at 45.9
    // instead of moving it to 46.5.
    tutorial_links::publishLocation(fix(46.5f, 7.5f, 500.f));
    h.step();
    EXPECT_NEAR(globe.earth->getLat(), 45.9f, 1e-3f);
    EXPECT_TRUE(tutorial()->setCoords);

    // The end brings the other UI back.
    tutorial()->toggleCanvas();
    EXPECT_TRUE(other->activeSelf());
}

// ---------------------------------------------------------------- the onboarding pages

struct Onboarding : Tutorials {
    static VL_tutorialV2Ctrl* pages() { return World::current().findObjectOfType<VL_tutorialV2Ctrl>(); }
    // Gives an empty name when there is no controller or the index lies outside the list, as after
    // the last page: with three pages, index 3 gives "". The size is cast to int so that a
    // negative index compares correctly.
    static std::string page() {
        VL_tutorialV2Ctrl* c = pages();
        if (!c || c->currentPage < 0 || c->currentPage >= static_cast<int>(c->pages.size())) return "";
        return c->pages[static_cast<std::size_t>(c->currentPage)]->name();
    }
};

TEST_F(Onboarding, PagesLogTheirAnswersAdvanceByThemselvesOnApplyingAndEndTheScene) {
    vtest::MapSceneRun run(h, vtest::MapSceneRun::closedHost());
    h.world().loadScene(vallora::kOnboardingScene, LoadSceneMode::Additive);
    run.frame();
    ASSERT_NE(pages(), nullptr);
    EXPECT_EQ(page(), "Welcome");
    EXPECT_FALSE(doubleTaps());
    EXPECT_FALSE(find("OtherPrompt"));
    // Drops whatever was logged while the scenes loaded, so the count of four below starts at the
    // first press.
    events->clear();

    press("Welcome/StartBtn");
    EXPECT_EQ(page(), "Sport");
    press("Sport/otherBtn");
    EXPECT_EQ(page(), "Sport"); // waits for the free answer
    ASSERT_TRUE(find("OtherPrompt"));
    EXPECT_EQ(find("OtherPrompt/Question")->getComponent<ui::Text>()->text(), "Which sport do you practise?");
    find("OtherPrompt/PromptField")->getComponent<ui::InputField>()->setText("canyoning");
    press("OtherPrompt/SendBtn");
    EXPECT_EQ(page(), "Feature");
    EXPECT_FALSE(find("OtherPrompt"));
    // The prompt is hidden again, so its field is reached through the canvas. It must be empty, or
    // the sport's answer would still stand there when the prompt opens for another question.
    EXPECT_EQ(find(vallora::kOnboardingCanvasObject)
                  ->find("OtherPrompt/PromptField")
                  ->getComponent<ui::InputField>()
                  ->text(),
              "");
    press("Feature/routesBtn");
    EXPECT_EQ(page(), "Location");
    // Positions move the globe while the pages show.
    tutorial_links::publishLocation(fix(45.83f, 6.86f, 4000.f));
    EXPECT_NEAR(run.camera->getLat(), 45.83f, 1e-3f);
    press("Location/AllowBtn");
    EXPECT_EQ(page(), VL_tutorialV2Ctrl::kAutoAdvancePage);

    const auto& got = events->events();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].name, "tutorial_start");
    // "Other" logs twice for a sport: once without parameters at the press, then again with the
    // typed comment when it is sent.
    EXPECT_EQ(got[1].name, "tutorial_sport_other");
    EXPECT_TRUE(got[1].parameters.empty());
    EXPECT_EQ(got[2].name, "tutorial_sport_other");
    EXPECT_EQ(got[2].text("comment"), "canyoning");
    EXPECT_EQ(got[3].name, "tutorial_allowLocation"); // the feature answer logs nothing

    // 144 steps must not be enough and 156, or 2.6 s, must be, which puts the page's own advance
    // between the two. The single step after that gives the scene time to go.
    h.step(144); // 2.4 s
    EXPECT_EQ(page(), VL_tutorialV2Ctrl::kAutoAdvancePage);
    h.step(12);
    h.step();
    // The scene's objects are gone with it.
    EXPECT_EQ(pages(), nullptr);
    EXPECT_EQ(find(vallora::kOnboardingCanvasObject), nullptr);
    EXPECT_EQ(Preferences::getInt("FirstUse", 1), 0);
    EXPECT_TRUE(doubleTaps());
    // The globe no longer jumps to each fix.
    tutorial_links::publishLocation(fix(46.5f, 7.5f, 500.f));
    // Still the latitude of the position published while the pages showed, not 46.5.
    EXPECT_NEAR(run.camera->getLat(), 45.83f, 1e-3f);
}

TEST_F(Onboarding, ParaglidingOverTheMapMakesTheMapsActivityWithServerIdNineCurrent) {
    vtest::MapSceneRun run(h, vtest::MapSceneRun::closedHost());
    h.world().loadScene(vallora::kOnboardingScene, LoadSceneMode::Additive);
    run.frame();
    press("Welcome/StartBtn");
    press("Sport/paraglidingBtn");
    EXPECT_EQ(page(), "Feature");
    auto* sports = VL_DisplayOnlyForSportsService::Instance();
    ASSERT_NE(sports, nullptr);
    ASSERT_NE(sports->getActivity(), nullptr);
    EXPECT_EQ(sports->getActivity()->ServerID(), 9);
    // The pointer from get() stays valid for the call, since a temporary lives until the end of
    // the full expression.
    EXPECT_TRUE(
        sports->isCurrentActivity(VL_ActivityTypeService::Instance()->getActivityTypeWithId(9).get()));
    EXPECT_EQ(Preferences::getInt("ActivityTypeID"), 9);
    EXPECT_EQ(events->names().back(), "tutorial_sport_paragliding");
}

TEST_F(Onboarding, ApplyingAdvancesOnlyWhileItShowsAndFeaturesOtherThanOtherLogNothing) {
    // A bare controller with three empty pages and no onboarding scene. The applying page comes
    // first, so its wait begins without any press.
    SceneObject* root = SceneObject::create("Pages");
    auto* c = root->addComponent<VL_tutorialV2Ctrl>();
    for (const char* n : {"ApplyingCustom", "A", "B"})
        c->pages.emplace_back(SceneObject::create(n, root));
    h.step();
    EXPECT_EQ(page(), "ApplyingCustom");
    h.step(60);
    c->nextPage(); // the user moved on after one second
    EXPECT_EQ(page(), "A");
    // Together with the first 60 steps this makes 3 s, past the time at which the applying page
    // moves on by itself. A wait that outlived its page would have pushed "A" on to "B".
    h.step(120);
    EXPECT_EQ(page(), "A");
    c->mainFeature("weather");
    EXPECT_EQ(page(), "B");
    EXPECT_TRUE(events->names().empty());
    // Unlike the sport question, this logs nothing at the press; the one event comes with the
    // comment when the prompt is sent.
    c->mainFeature("other"); // waits for the free answer
    EXPECT_EQ(page(), "B");
    c->sendPromptValue(); // nothing typed: an empty comment
    EXPECT_EQ(events->names(), (Names{"tutorial_feature_other"}));
    EXPECT_EQ(events->events()[0].text("comment"), "");
    // Sending also advances, from "B" at index 2 to 3, one past the last page.
    EXPECT_EQ(c->currentPage, 3);
}

} // namespace
