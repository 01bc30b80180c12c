// The sport-dependent UI in the real "Map" scene: the current activity restored from the stored id,
// elements shown for their activities only, the sport button and the recorder's sport picker; and
// the account screens the scene holds.
#include "app/VL_DisplayOnlyForSportsService.h"
#include "app/Vallora_AppViewManager.h"
#include "app/scenes/LinkedServicesScreens.h"
#include "app/scenes/MapScene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/Vallora_TrackRecordStartCtrl.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The harness is held by pointer so that one test can end the program and start it again.
// Preferences are reset only around a test, not in start(), so they carry over from one start to
// the next like a real installation's.
struct SportUi : ::testing::Test {
    vtest::TempDataFolder folder;
    std::unique_ptr<vtest::SceneHarness> h;

    SportUi() {
        plat::Preferences::resetForTests();
        vallora::registerMapScene();
    }
    ~SportUi() override {
        // The world goes first and its remaining pool jobs are waited for, so no job is still
        // running when the preferences are reset and the data folder is destroyed.
        h.reset();
        plat::ThreadPool::shared().waitIdle();
        plat::Preferences::resetForTests();
    }
    // A fresh program start on the map.
    void start() {
        // The old world is destroyed and its jobs have run out before the new harness exists, so
        // two worlds never live side by side.
        h.reset();
        plat::ThreadPool::shared().waitIdle();
        h = std::make_unique<vtest::SceneHarness>();
        h->world().screen().width = 640;
        h->world().screen().height = 480;
        h->world().loadScene(vallora::kMapScene);
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            h->step();
            // Waiting after every frame lets background work finish before the next one, so a
            // result depends on the number of frames and not on thread timing.
            plat::ThreadPool::shared().waitIdle();
        }
    }
    static VL_DisplayOnlyForSportsService& sports() { return *VL_DisplayOnlyForSportsService::Instance(); }
    static std::shared_ptr<VL_ActivityType> type(int id) {
        return VL_ActivityTypeService::Instance()->getActivityTypeWithId(id);
    }
    // The component is added first and its list filled afterwards, so the list matters only from
    // the next frame's pass. The given active state is just a starting point which that pass may
    // overturn.
    plat::SceneObject* element(const char* name, std::vector<activities> allowed, bool active) {
        plat::SceneObject* o = plat::SceneObject::create(name);
        o->addComponent<VL_DisplayOnlyForSports>()->allowed = std::move(allowed);
        o->setActive(active);
        return o;
    }
};

TEST_F(SportUi, AFreshInstallStartsWithActivityOneAndParaglidingShowsItsElements) {
    start();
    ASSERT_NE(sports().getActivity(), nullptr);
    EXPECT_EQ(sports().getActivity()->ServerID(), 1);

    plat::SceneObject* glide = element("GlideControls", {activities::paragliding}, false);
    plat::SceneObject* walk = element("WalkControls", {activities::hike, activities::trail}, true);
    plat::SceneObject* never = element("NoSport", {}, true);
    frames(1);
    EXPECT_FALSE(glide->activeSelf());
    EXPECT_TRUE(walk->activeSelf());
    EXPECT_FALSE(never->activeSelf()); // an empty list hides as soon as an activity is known

    sports().setActivity(type(VL_ActivityTypeService::kParaglidingID));
    // The id is stored within setActivity itself, before any frame runs; the elements follow only
    // in the next frame, hence the step below.
    EXPECT_EQ(plat::Preferences::getInt(VL_DisplayOnlyForSportsService::kActivityTypeIDKey), 9);
    frames(1);
    EXPECT_TRUE(glide->activeSelf());
    EXPECT_FALSE(walk->activeSelf());
    EXPECT_FALSE(never->activeSelf());

    start(); // the next start restores it
    EXPECT_EQ(sports().getActivity()->ServerID(), 9);
    EXPECT_EQ(sports().getActivity()->enumCorrespondance, activities::paragliding);
}

// Id 55 matches no activity type, so the current activity stays null. The frame passes then leave
// every element as it was: the paragliding element stays visible and the hike element hidden. The
// unknown id also stays in the preferences.
TEST_F(SportUi, AnUnknownStoredIdChangesNothing) {
    plat::Preferences::setInt(VL_DisplayOnlyForSportsService::kActivityTypeIDKey, 55);
    start();
    EXPECT_EQ(sports().getActivity(), nullptr);
    plat::SceneObject* shown = element("Shown", {activities::paragliding}, true);
    plat::SceneObject* hidden = element("Hidden", {activities::hike}, false);
    frames(3);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    sports().setActivity(nullptr); // nothing to take: nothing stored
    EXPECT_EQ(plat::Preferences::getInt(VL_DisplayOnlyForSportsService::kActivityTypeIDKey), 55);
}

// Activities are compared by address. Code that asks isCurrentActivity must pass the object handed
// out by the service; a copy fails even with equal fields, and null never matches.
TEST_F(SportUi, TheSameActivityIsTheSameObjectNotTheSameId) {
    start();
    const auto current = sports().getActivity();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(sports().isCurrentActivity(current.get()));
    const VL_ActivityType twin = *current; // same server id, another object
    EXPECT_FALSE(sports().isCurrentActivity(&twin));
    EXPECT_FALSE(sports().isCurrentActivity(nullptr));
}

TEST_F(SportUi, ADestroyedElementUnregisters) {
    start();
    // The list may not exist before the first element, and the scene may have put elements of its
    // own in it, so the test counts relative to this value.
    const std::size_t before = sports().registeredElements ? sports().registeredElements->size() : 0;
    plat::SceneObject* a = element("A", {activities::hike}, true);
    plat::SceneObject* b = element("B", {activities::hike}, true);
    // No frame has run since the two were created, so registration happens at creation.
    ASSERT_EQ(sports().registeredElements->size(), before + 2);
    h->world().destroy(a);
    frames(1);
    EXPECT_EQ(sports().registeredElements->size(), before + 1);
    // B was registered last; finding it at the back shows that the entry removed was A's.
    EXPECT_EQ(sports().registeredElements->back().get(), b->getComponent<VL_DisplayOnlyForSports>());
    frames(1); // the pass goes on without it
}

TEST_F(SportUi, TheSportButtonOpensThePickerAndTheChoiceBecomesTheActivity) {
    start();
    plat::SceneObject* button = h->world().findObject(vallora::kSportButtonObject);
    ASSERT_NE(button, nullptr);
    auto* icon = button->getComponent<VL_SwitchSportBtnCtrl>()->sportIcon.get();
    ASSERT_NE(icon, nullptr);
    // Kept for the final comparison: picking another sport must change the sprite on the same
    // icon.
    const auto hikeIcon = icon->sprite();
    EXPECT_NE(hikeIcon, nullptr);

    button->getComponent<plat::ui::Button>()->onClick().invoke();
    auto* picker = Vallora_TrackRecordStartCtrl::Instance();
    EXPECT_EQ(picker->pickCount(), 1);
    ASSERT_NE(picker->canvas, nullptr);
    EXPECT_TRUE(picker->canvas->activeSelf());
    EXPECT_EQ(picker->sports().size(), 3u);

    // The buttons in the picker are found by path, under the name of their sport.
    plat::SceneObject* choice = picker->canvas->find("ListPanel/Paragliding");
    ASSERT_NE(choice, nullptr);
    choice->getComponent<plat::ui::Button>()->onClick().invoke();
    EXPECT_FALSE(picker->canvas->activeSelf());
    // Compares pointers, so the picker must hand over the service's own object and not a copy with
    // id 9. Activity, stored id and closed picker are all in place without a frame; the icon is
    // checked after one.
    EXPECT_EQ(sports().getActivity(), type(9));
    EXPECT_EQ(plat::Preferences::getInt(VL_DisplayOnlyForSportsService::kActivityTypeIDKey), 9);
    frames(1);
    EXPECT_NE(icon->sprite(), hikeIcon);
}

TEST_F(SportUi, TheMapHoldsTheActivityListAndTheAccountViews) {
    start();
    for (int id : {1, 9, 10})
        EXPECT_NE(type(id), nullptr) << id;
    EXPECT_EQ(VL_ActivityTypeService::Instance()->getDefaultActivity()->ServerID(), 1);
    auto* views = Vallora_AppViewManager::Instance();
    for (const char* name : {vallora::kStravaView, vallora::kWatchLinksView}) {
        views->switch2View(name);
        frames(1);
        EXPECT_EQ(views->getCurrentView(), name);
    }
    // An empty name closes the current view, and getCurrentView then returns the empty string as
    // well.
    views->switch2View("");
    frames(1);
    EXPECT_EQ(views->getCurrentView(), "");
}

} // namespace
