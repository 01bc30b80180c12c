// The visibility and remote-setting components, on the manual clock with a remote-settings source
// whose values the test sets.
#include "app/MenuTargets.h"
#include "app/VL_ExecuteNextFrameService.h"
#include "app/VL_HideOnAndroid.h"
#include "app/VL_OpenRemoteConfigUrl.h"
#include "platform/core/World.h"
#include "platform/services/RemoteConfig.h"
#include "platform/storage/Preferences.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Remote values set by the test, made current at once.
class SetConfig final : public plat::RemoteConfig {
public:
    // The answer must be stored before the fetch, which reads it at once; activate then turns the
    // fetched document into the current one. The whole document is replaced, so settings missing
    // from the new text are gone.
    void set(const std::string& json) {
        answer = json;
        fetch([](const plat::Status&) {});
        activate();
    }

protected:
    // Calls done before returning, so a fetch is complete when the call comes back and the timeout
    // has no part in it.
    void fetchDocument(std::chrono::milliseconds, DocumentDone done) override { done(answer); }
    std::string sourceName() const override { return "test"; }

private:
    // A valid document without settings, for a fetch made before the first set.
    std::string answer = "{}";
};

class RecordingTargets : public MenuTargets {
public:
    // One list for all three calls, so a test also checks the order between them.
    std::vector<std::string> trace;
    void handleUrl(const std::string& url) override { trace.push_back("url " + url); }
    void emptyHttpCache() override { trace.push_back("emptyCache"); }
    void openInBrowser(const std::string& url) override { trace.push_back("open " + url); }
};

class Visibility : public ::testing::Test {
protected:
    // Declared before the harness and therefore destroyed after it: the folder is still there
    // while the world ends.
    vtest::TempDataFolder data;
    vtest::SceneHarness h;
    std::shared_ptr<SetConfig> remote = std::make_shared<SetConfig>();
    std::shared_ptr<RecordingTargets> targets = std::make_shared<RecordingTargets>();

    // The shared services are put in place before any element is made, so components meet the
    // test's versions from their first call.
    Visibility() {
        plat::Preferences::resetForTests();
        plat::setRemoteConfig(remote);
        MenuTargets::set(targets);
        plat::SceneObject::create("Later")->addComponent<VL_ExecuteNextFrameService>();
    }
    // The members are destroyed after this body, so the world ends when targets and remote
    // settings are already unset.
    ~Visibility() override {
        MenuTargets::set(nullptr);
        plat::setRemoteConfig(nullptr);
        plat::Preferences::resetForTests();
    }
    template <typename T>
    std::pair<plat::SceneObject*, T*> make(const std::function<void(T&)>& setUp = {}) {
        plat::SceneObject* obj = plat::SceneObject::create("Element");
        // The batch stays open while the component is added and setUp fills its fields, so the
        // component wakes with its final values when the batch ends on return. The caller may
        // therefore receive an object that is already hidden.
        plat::World::AwakeBatch batch(h.world());
        T* c = obj->addComponent<T>();
        // Calling an empty std::function would throw, and the default argument is an empty one.
        if (setUp) setUp(*c);
        return {obj, c};
    }
};

TEST_F(Visibility, EachComponentShowsOrHidesItsElementAsItsRuleSays) {
    struct Case {
        const char* what;
        std::function<plat::SceneObject*()> build; // the element watched
        std::function<void()> during;              // between the two looks, if anything
        float seconds;                             // how long to run before the second look
        bool shownFirst, shownAfter;
    };
    // Filled by the one case that watches another object than the one carrying the component. It
    // lives outside the table because the lambdas capture it by reference.
    plat::SceneObject* target = nullptr;
    const Case cases[] = {
        {"hidden on the phone platform, also here",
         [&] { return make<VL_HideOnAndroid>().first; },
         {},
         0,
         false,
         false},
        {"disabled on Linux",
         [&] {
             return make<VL_DisableOnPlatform>(
                        [](auto& c) { c.platformToDisable = plat::device::PlatformKind::Linux; })
                 .first;
         },
         {},
         0,
         false,
         false},
        {"kept on another platform",
         [&] {
             return make<VL_DisableOnPlatform>(
                        [](auto& c) { c.platformToDisable = plat::device::PlatformKind::IPhone; })
                 .first;
         },
         {},
         0,
         true,
         true},
        {"hidden 15 s after the start",
         [&] { return make<VL_HideAfterSeconds>().first; },
         {},
         15.1f,
         true,
         false},
        {"still shown at 14 s", [&] { return make<VL_HideAfterSeconds>().first; }, {}, 14, true, true},
        {"no preference: hidden",
         [&] { return make<VL_HideIfPrefNotSet>([](auto& c) { c.prefKey = "absentKey"; }).first; },
         {},
         0,
         false,
         false},
        {"preference stored: shown",
         [&] {
             // Stores 0 on purpose: the rule asks whether the key exists, not what it holds.
             plat::Preferences::setInt("storedKey", 0);
             return make<VL_HideIfPrefNotSet>([](auto& c) { c.prefKey = "storedKey"; }).first;
         },
         {},
         0,
         true,
         true},
        {"pref bool absent, default 1: hidden",
         [&] {
             // The component sits on its own element and acts on this target. With no stored
             // value, hideIfPrefNotSet = 1 hides it; once 0 is stored, the next look shows it
             // again, so the preference is read repeatedly and not just at the start.
             target = plat::SceneObject::create("Target");
             make<VL_HideOnPrefBool>([&](auto& c) {
                 c.prefKey = "boolKey";
                 c.hideIfPrefNotSet = 1;
                 c.objectToHide = target;
             });
             return target;
         },
         [] { plat::Preferences::setInt("boolKey", 0); }, 0.1f, false, true},
        {"remote setting true during the first second: shown after the delay",
         [&] {
             // The value is false when the component starts and becomes true afterwards. The
             // element can appear only if the setting is read again after the delay.
             remote->set(R"({"teamtrees": false})");
             return make<VL_RemoteSettingsHide>([](auto& c) { c.SettingName = "teamtrees"; }).first;
         },
         [&] { remote->set(R"({"teamtrees": true})"); }, 1.1f, false, true},
        {"remote setting true at start",
         [&] {
             remote->set(R"({"crn": true})");
             return make<VL_RemoteSettingsHide>([](auto& c) { c.SettingName = "crn"; }).first;
         },
         {},
         1.1f,
         true,
         true},
    };
    // The cases share one world and earlier elements stay in it, so the cases use preference keys
    // of their own.
    for (const Case& c : cases) {
        plat::SceneObject* obj = c.build();
        h.step();
        EXPECT_EQ(obj->activeSelf(), c.shownFirst) << c.what;
        if (c.during) c.during();
        // Small steps let the delays run out as they would in play. For 14 s this is about 280
        // steps, still short of the 15 s limit; for 0 s the loop is skipped and just the single
        // step below runs.
        for (float t = 0; t < c.seconds; t += 0.05f)
            h.step(1, 0.05f);
        h.step();
        EXPECT_EQ(obj->activeSelf(), c.shownAfter) << c.what;
    }
}

TEST_F(Visibility, DelayedActionsOfAGoneObjectDoNothing) {
    auto [hide, c1] = make<VL_HideAfterSeconds>([](auto& c) { c.hideAfter = 1; });
    auto [remoteHide, c2] = make<VL_RemoteSettingsHide>([](auto& c) { c.SettingName = "teamtrees"; });
    // Lets both components start and set up their delays, so there is something pending when the
    // objects are destroyed.
    h.step();
    h.world().destroy(hide);
    h.world().destroy(remoteHide);
    h.step();
    // 30 steps of 0.05 s make 1.5 s, longer than either delay. Reaching the end without a crash is
    // the result being tested.
    h.step(30, 0.05f); // both delays pass without touching the destroyed objects
    SUCCEED();
}

TEST_F(Visibility, TheNewFeatureButtonGoesAfter15SecondsOfRealTime) {
    auto [early, c1] = make<VL_NewfeatureBtnCtrl>();
    // 60 steps of 0.1 s; the 140 steps further down bring the total to 20 s, past the limit of 15.
    h.step(60, 0.1f); // 6 s
    EXPECT_TRUE(early->activeSelf());
    // An element that becomes active 20 s after the start is hidden at the next physics step.
    auto [late, c2] = make<VL_NewfeatureBtnCtrl>();
    // Switched off before its first frame, so its start is put off until it is activated again.
    late->setActive(false);
    h.step(140, 0.1f); // 20 s
    EXPECT_FALSE(early->activeSelf());
    late->setActive(true);
    h.step(1, 0.05f); // its start (after that frame's physics steps)
    EXPECT_TRUE(late->activeSelf());
    // The physics step of this frame is the first one after the element's start, and it finds the
    // 15 s already over.
    h.step(1, 0.05f);
    EXPECT_FALSE(late->activeSelf());
    auto [now, c3] = make<VL_NewfeatureBtnCtrl>();
    // No step runs between creation and check, so the hiding comes from this call and not from the
    // elapsed time.
    c3->hideNewFeaturePanel();
    EXPECT_FALSE(now->activeSelf());
}

TEST_F(Visibility, ShowAndHideActionsAndTheUrlOpener) {
    // Counted in shared cells: the world's end disables the element after this test body.
    auto shown = std::make_shared<int>(0), hidden = std::make_shared<int>(0);
    auto [obj, c] = make<VL_GoEnableEvent>();
    // Added after the element was first enabled, so that enabling is not counted and one
    // off-and-on gives exactly one of each.
    c->viewShowActions.addListener([shown] { ++*shown; });
    c->viewHideActions.addListener([hidden] { ++*hidden; });
    obj->setActive(false);
    obj->setActive(true);
    EXPECT_EQ(*hidden, 1);
    EXPECT_EQ(*shown, 1);
    auto [o2, opener] = make<VL_OpenUrl>([](auto& u) { u.url = "https://vallora.example/help"; });
    opener->open();
    EXPECT_EQ(targets->trace, std::vector<std::string>{"open https://vallora.example/help"});
}

TEST_F(Visibility, TheRemoteLinkIsReadAgainAfterOneSecondAndTheCacheFlagAtStart) {
    struct Case {
        const char* atStart;
        // Null means that the settings stay as they were at the start.
        const char* duringTheSecond;
        std::vector<std::string> trace;
    };
    // In the first row the link is empty at the start and the flag changes to false later. The
    // expected trace has the new link and still empties the cache, so the two settings are read at
    // different moments. A missing link is passed on as an empty string.
    const Case cases[] = {
        {R"({"VL_OpenUrlOnStart": "", "VL_emptycacheOnStart": "true"})",
         R"({"VL_OpenUrlOnStart": "https://vallora.example/news", "VL_emptycacheOnStart": "false"})",
         {"url https://vallora.example/news", "emptyCache"}},
        {R"({"VL_emptycacheOnStart": "True"})", nullptr, {"url "}}, // other case: the cache stays
        {R"({})", R"({"VL_emptycacheOnStart": "true"})", {"url "}}, // the flag seen at start counts
    };
    for (const Case& c : cases) {
        targets->trace.clear();
        remote->set(c.atStart);
        auto [obj, opener] = make<VL_OpenRemoteConfigUrl>();
        // The component starts in this frame and reads the cache flag here, so a change has to
        // come after it.
        h.step();
        if (c.duringTheSecond) remote->set(c.duringTheSecond);
        // Nothing may happen before the full second; the four steps below bring the time to 1.1 s.
        h.step(18, 0.05f); // 0.9 s
        EXPECT_TRUE(targets->trace.empty()) << c.atStart;
        h.step(4, 0.05f);
        EXPECT_EQ(targets->trace, c.trace) << c.atStart;
        // Removed so that the next row is observed with one opener in the world.
        h.world().destroy(obj);
    }
}

} // namespace
