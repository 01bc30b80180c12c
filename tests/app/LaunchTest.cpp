// The program's launch over the real scenes: the first-use decision, the tutorial's end leading to the
// globe, the next run, the loader's callback, and the quit confirmation.
#include "app/SorvinAsyncSceneLoaderUtil.h"
#include "app/SorvinQuitApp.h"
#include "app/VL_LaunchViewCtrl.h"
#include "app/Vallora_FirstUseTutorialCtrl.h"
#include "app/scenes/LaunchScene.h"
#include "engine/ui/KaltoMessageBox.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/net/HostSettings.h"
#include "platform/services/Analytics.h"
#include "platform/storage/Files.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/app/ProgramScenes.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/ui/UiHelpers.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class Launch : public vtest::ProgramScenes {
protected:
    ~Launch() override {
        plat::device::resetPermissionsForTests();
        SorvinAsyncSceneLoaderUtil::setStarter({});
    }
};

TEST_F(Launch, TheStoredFirstUseChoosesTheTutorialOrTheGlobe) {
    struct Case {
        std::optional<int> firstUse;
        const char* scene;
    };
    const Case cases[] = {{std::nullopt, kFirstUseTutorialSceneName},
                          {1, kFirstUseTutorialSceneName},
                          {0, kMapSceneName},
                          {2, kMapSceneName},
                          {-1, kMapSceneName}};
    for (const Case& c : cases) {
        newRun();
        plat::Preferences::deleteAll();
        if (c.firstUse) plat::Preferences::setInt(kFirstUsePref, *c.firstUse);
        world().loadScene(kLaunchSceneName);
        const std::string label = c.firstUse ? std::to_string(*c.firstUse) : "absent";
        EXPECT_TRUE(shows(c.scene)) << label;
        // The launch scene is replaced, and only one of the two is open.
        EXPECT_FALSE(shows(kLaunchSceneName)) << label;
        const char* other = c.scene == kMapSceneName ? kFirstUseTutorialSceneName : kMapSceneName;
        EXPECT_FALSE(shows(other)) << label;
    }
}

TEST_F(Launch, TheTutorialsEndOpensTheGlobeAndTheNextRunGoesStraightThere) {
    world().loadScene(kLaunchSceneName);
    ASSERT_TRUE(shows(kFirstUseTutorialSceneName));
    h->step();
    // The tutorial's end, as its last slide runs it.
    auto* tutorial = world().findObjectOfType<Vallora_FirstUseTutorialCtrl>();
    ASSERT_NE(tutorial, nullptr);
    tutorial->UnloadScene();
    EXPECT_EQ(plat::Preferences::getInt(kFirstUsePref, 1), 0);
    // The spinner covers the wait while the globe loads over frames.
    EXPECT_NE(world().findObject("LoadingMessage_SpinnerFullScreen"), nullptr);
    h->step(2);
    EXPECT_TRUE(shows(kMapSceneName));
    EXPECT_FALSE(shows(kFirstUseTutorialSceneName));
    EXPECT_EQ(world().findObject("LoadingMessage_SpinnerFullScreen"), nullptr);
    ASSERT_TRUE(plat::Preferences::save().ok());

    newRun();
    world().loadScene(kLaunchSceneName);
    EXPECT_TRUE(shows(kMapSceneName));
}

TEST_F(Launch, TheHeadlessRunLeavesTheTutorialThroughItsEnd) {
    world().loadScene(kLaunchSceneName);
    vallora::leaveFirstUseTutorialWhenShown(world());
    int mapSeenAt = -1;
    vallora::whenMapSceneLoaded(world(), [&] { mapSeenAt = static_cast<int>(world().time().frameCount); });
    h->step(4);
    EXPECT_TRUE(shows(kMapSceneName));
    EXPECT_EQ(plat::Preferences::getInt(kFirstUsePref, 1), 0);
    EXPECT_GT(mapSeenAt, 0);
    // Once only: the map's own start does not run it again.
    const int first = mapSeenAt;
    h->step(2);
    EXPECT_EQ(mapSeenAt, first);
}

TEST_F(Launch, TheLoaderRunsItsCallbackOnceInTheFrameTheLoadIsDone) {
    // A load already done when it starts: the callback runs in that same call.
    SorvinAsyncSceneLoaderUtil::setStarter([](const std::string&, plat::LoadSceneMode) {
        auto op = std::make_shared<plat::AsyncOperation>();
        op->isDone = true;
        return op;
    });
    int calls = 0;
    SorvinAsyncSceneLoaderUtil::Instance()->loadSceneAsync("Anything", [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    h->step(3);
    EXPECT_EQ(calls, 1);

    // A load that is done two frames later; one that never completes never calls back.
    auto later = std::make_shared<plat::AsyncOperation>();
    auto never = std::make_shared<plat::AsyncOperation>();
    std::vector<std::shared_ptr<plat::AsyncOperation>> ops = {later, never};
    SorvinAsyncSceneLoaderUtil::setStarter([&](const std::string&, plat::LoadSceneMode) {
        auto op = ops.front();
        ops.erase(ops.begin());
        return op;
    });
    int laterCalls = 0, neverCalls = 0;
    SorvinAsyncSceneLoaderUtil::Instance()->loadSceneAsync("Later", [&] { ++laterCalls; });
    SorvinAsyncSceneLoaderUtil::Instance()->loadSceneAsync("Never", [&] { ++neverCalls; });
    h->step();
    EXPECT_EQ(laterCalls, 0);
    later->isDone = true;
    h->step(3);
    EXPECT_EQ(laterCalls, 1);
    EXPECT_EQ(neverCalls, 0);

    // The real load, in single mode: the loader survives the scenes it replaces.
    SorvinAsyncSceneLoaderUtil::setStarter({});
    world().loadScene(kFirstUseTutorialSceneName);
    int mapCalls = 0;
    SorvinAsyncSceneLoaderUtil::Instance()->loadSceneAsync(
        kMapSceneName, [&] { mapCalls += shows(kMapSceneName) ? 1 : 100; }, plat::LoadSceneMode::Single);
    h->step(3);
    EXPECT_EQ(mapCalls, 1);
}

TEST_F(Launch, PermissionStepAndSceneEventLeadToTheGlobe) {
    plat::device::setPermissionGranted(VL_RequestAndroidPermission::kFineLocation, false);
    vtest::LogCapture log;
    plat::SceneObject::create("Permission")->addComponent<VL_RequestAndroidPermission>();
    plat::SceneObject::create("Track")->addComponent<VL_TrackSceneLoad>();
    h->step(2);
    // Denied: asked for, and the globe opens all the same.
    EXPECT_TRUE(log.contains("android.permission.ACCESS_FINE_LOCATION"));
    EXPECT_TRUE(shows(kMapSceneName));
    ASSERT_GE(analytics->count(VL_TrackSceneLoad::kEvent), 1u);
}

TEST_F(Launch, QuitAsksFirstCancelKeepsRunningQuitSavesThePreferences) {
    plat::LocalizationManager texts;
    texts.loadFolder(plat::LocalizationManager::defaultFolder());
    ASSERT_TRUE(texts.setCurrentLanguage("English"));
    plat::LocalizationManager::setInstance(&texts);
    auto* quitter = plat::SceneObject::create("Quit")->addComponent<SorvinQuitApp>();
    h->step();
    auto openBox = [&]() -> KaltoMessageBox* {
        quitter->quitApp();
        return world().findObjectOfType<KaltoMessageBox>();
    };
    auto buttonLabelled = [](KaltoMessageBox* box, const std::string& label) -> plat::ui::Button* {
        plat::SceneObject& row = box->ButtonsContainer->sceneObject();
        for (std::size_t i = 0; i < row.childCount(); ++i)
            if (row.child(i)->getComponentInChildren<plat::ui::Text>()->text() == label)
                return row.child(i)->getComponent<plat::ui::Button>();
        return nullptr;
    };

    KaltoMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->messageZone->text(), texts.getTranslation("areyousurequit"));
    EXPECT_EQ(box->ButtonsContainer->sceneObject().childCount(), 2u);
    ASSERT_NE(buttonLabelled(box, texts.getTranslation("Cancel")), nullptr);
    buttonLabelled(box, texts.getTranslation("Cancel"))->press();
    h->step();
    EXPECT_EQ(world().findObjectOfType<KaltoMessageBox>(), nullptr);
    EXPECT_FALSE(world().quitRequested());

    plat::Preferences::setInt("SomethingSetJustBefore", 7);
    box = openBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(buttonLabelled(box, texts.getTranslation("quitBtn")), nullptr);
    buttonLabelled(box, texts.getTranslation("quitBtn"))->press();
    EXPECT_TRUE(world().quitRequested());
    EXPECT_FALSE(plat::Preferences::hasUnsavedChanges());
    auto onDisk = plat::readTextFile(data.path() / "prefs.json");
    ASSERT_TRUE(onDisk.ok());
    EXPECT_NE(onDisk->find("SomethingSetJustBefore"), std::string::npos);
    plat::LocalizationManager::setInstance(nullptr);
}

} // namespace
