/*
 * Loads, adds and unloads scenes registered by name and checks which objects survive and when the
 * change happens. registerTestScenes supplies two builders that count their runs, and the tests
 * look objects up by name or through handles afterwards. Outside a frame loadScene() and
 * unloadScene() act within the call; during a frame a load waits for its end, and during the build
 * of another scene it waits for that build. Async loads wait for the next step in any case.
 */
#include "platform/core/Core.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {
struct Marker : Component {
    int destroyed = 0;
    // The counter lives in the test because the marker itself no longer exists when the result is
    // read.
    int* destroyedCount = nullptr;
    void onDestroy() override {
        if (destroyedCount) ++*destroyedCount;
    }
};

// The builders keep references to both counters, which must therefore outlive every load of these
// scenes.
void registerTestScenes(int& builtA, int& builtB) {
    registerScene("SceneA", [&builtA](Scene&) {
        ++builtA;
        SceneObject* root = SceneObject::create("RootA");
        SceneObject::create("ChildA", root)->addComponent<Marker>();
    });
    registerScene("SceneB", [&builtB](Scene&) {
        ++builtB;
        SceneObject::create("RootB")->addComponent<Marker>();
    });
}
} // namespace

TEST(SceneTest, SingleLoadReplacesAdditiveKeepsAndPersistentSurvives) {
    vtest::SceneHarness h;
    int a = 0, b = 0;
    registerTestScenes(a, b);
    World& w = h.world();
    SceneObject* loose = SceneObject::create("Loose");
    Handle<SceneObject> hl(loose);
    SceneObject* keeper = SceneObject::create("Keeper");
    // Exempts this object from single loads; Loose, in the same default scene, serves as the
    // contrast.
    w.dontDestroyOnLoad(keeper);

    w.loadScene("SceneA");
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(hl); // the default scene's objects went with the single load
    ASSERT_NE(w.findObject("RootA/ChildA"), nullptr);
    EXPECT_EQ(w.findObject("RootA")->scene()->name(), "SceneA");
    EXPECT_EQ(w.activeScene()->name(), "SceneA");

    // An additive load leaves SceneA in place, and the new objects belong to SceneB.
    w.loadScene("SceneB", LoadSceneMode::Additive);
    EXPECT_NE(w.findObject("RootA"), nullptr);
    EXPECT_NE(w.findObject("RootB"), nullptr);
    EXPECT_EQ(w.findObject("RootB")->scene()->name(), "SceneB");

    // Takes away the objects of the named scene and no others.
    w.unloadScene("SceneA");
    EXPECT_EQ(w.findObject("RootA"), nullptr);
    EXPECT_NE(w.findObject("RootB"), nullptr);

    // A second single load: SceneB goes, while Keeper has now outlived two of them.
    w.loadScene("SceneA");
    EXPECT_EQ(w.findObject("RootB"), nullptr);
    EXPECT_NE(w.findObject("Keeper"), nullptr);
}

TEST(SceneTest, LoadsAskedForDuringAFrameHappenAtItsEnd) {
    vtest::SceneHarness h;
    int a = 0, b = 0;
    registerTestScenes(a, b);
    World& w = h.world();
    w.loadScene("SceneA");
    struct Loader : Component {
        bool sawOldSceneAfterCall = false;
        void update() override {
            world().loadScene("SceneB");
            // RootA must still be found right after the call, since the replacement is only
            // queued.
            sawOldSceneAfterCall = world().findObject("RootA") != nullptr;
            world().destroy(this); // once
        }
    };
    SceneObject* lo = SceneObject::create("Loader");
    auto* l = lo->addComponent<Loader>();
    Handle<Loader> hl(l);
    bool saw = false;
    // The flag has to be copied out during the frame: the component is destroyed at its end, and
    // reading it through l after the step would touch a dead object.
    auto hook = w.addFrameHook(FramePhase::UI, [&] { saw = l->sawOldSceneAfterCall; });
    h.step();
    // The hook still holds l, so it must not run in another frame.
    w.removeFrameHook(hook);
    EXPECT_TRUE(saw);
    EXPECT_EQ(w.findObject("RootA"), nullptr);
    EXPECT_NE(w.findObject("RootB"), nullptr);
}

TEST(SceneTest, AsyncLoadCompletesDuringTheNextFrame) {
    vtest::SceneHarness h;
    int a = 0, b = 0;
    registerTestScenes(a, b);
    auto op = h.world().loadSceneAsync("SceneB");
    bool completed = false;
    // Setting the callback after the call is early enough, as nothing is built before the step.
    op->completed = [&] { completed = true; };
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(b, 0);
    h.step();
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(completed);
    EXPECT_NE(h.world().findObject("RootB"), nullptr);
}

TEST(SceneTest, UnloadRunsOnDestroyAndInvalidatesHandles) {
    vtest::SceneHarness h;
    int destroyed = 0;
    registerScene("SceneC", [&](Scene&) {
        // Three markers share one counter, so the unload must raise it to exactly 3.
        for (int i = 0; i < 3; ++i)
            SceneObject::create("M" + std::to_string(i))->addComponent<Marker>()->destroyedCount = &destroyed;
    });
    h.world().loadScene("SceneC", LoadSceneMode::Additive);
    // The handle must read as absent after the unload, although the test never destroys the marker
    // itself.
    Handle<Marker> m(findObjectOfType<Marker>());
    ASSERT_TRUE(m);
    h.world().unloadScene("SceneC");
    EXPECT_EQ(destroyed, 3);
    EXPECT_FALSE(m);
    vtest::LogCapture logs;
    // An unregistered name is reported in the log.
    h.world().loadScene("NotAScene");
    EXPECT_TRUE(logs.contains("NotAScene"));
}

TEST(SceneTest, ALoadAskedForWhileAnotherSceneIsBuiltFollowsThatBuild) {
    vtest::SceneHarness h;
    int a = 0, b = 0;
    registerTestScenes(a, b);
    // A first scene whose component chooses the next one when it wakes, as a launch scene does.
    struct Chooser : Component {
        bool awakeEnded = false;
        void awake() override {
            world().loadScene("SceneB");
            // Still alive here: the load waits until this scene's build is over.
            awakeEnded = sceneObject().activeSelf();
        }
    };
    registerScene("Chooser", [](Scene&) { SceneObject::create("Choosing")->addComponent<Chooser>(); });
    World& w = h.world();
    // Building Chooser wakes its component, which asks for SceneB in the middle of the build. That
    // load runs once the build is over, and being a single load it removes Chooser, so b is 1 and
    // the scene is gone when this call returns.
    w.loadScene("Chooser");
    EXPECT_EQ(b, 1);
    EXPECT_EQ(w.findScene("Chooser"), nullptr);
    EXPECT_NE(w.findObject("RootB"), nullptr);

    // The same inside a frame: both at the end of it.
    struct Later : Component {
        void update() override {
            world().loadScene("Chooser");
            world().destroy(this);
        }
    };
    SceneObject::create("Later")->addComponent<Later>();
    // The update queues Chooser, whose build queues SceneB in turn. One step must work through
    // both, taking b from 1 to 2.
    h.step();
    EXPECT_EQ(b, 2);
    EXPECT_EQ(w.findScene("Chooser"), nullptr);
    EXPECT_NE(w.findObject("RootB"), nullptr);
}
