/*
 * Pins down when the world calls into components: creation, frame phases, activation, destruction,
 * pooling and messages. Recorder components append to the log that the fixture installs in gLog,
 * and the tests compare that log or the update counters after h.step(). Outside a frame, creation
 * and destruction take effect within the call; inside one, destruction waits for the frame's end
 * and new objects get their first update in the next frame. The last two tests need no fixture:
 * they cover changes to an Event during its own invoke and the main-thread query.
 */
#include "platform/core/Core.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace plat;

namespace {

// Points at the running test's log. It is null outside the fixture, and note() then drops the
// line.
std::vector<std::string>* gLog = nullptr;
void note(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

// Logs its lifecycle and pool callbacks as "tag.callback", so one log shows the order across
// several objects.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    // Optional hook that lets a test act from inside the update phase.
    std::function<void()> onUpdate;
    int updates = 0;

protected:
    void awake() override { note(tag_ + ".awake"); }
    void onEnable() override { note(tag_ + ".onEnable"); }
    void start() override { note(tag_ + ".start"); }
    void update() override {
        // Counting and logging come before the hook, so an update whose hook destroys or
        // deactivates something is still recorded.
        ++updates;
        note(tag_ + ".update");
        if (onUpdate) onUpdate();
    }
    void lateUpdate() override { note(tag_ + ".lateUpdate"); }
    void onDisable() override { note(tag_ + ".onDisable"); }
    void onDestroy() override { note(tag_ + ".onDestroy"); }
    void onTakeFromPool() override { note(tag_ + ".take"); }
    void onReturnToPool() override { note(tag_ + ".release"); }

private:
    std::string tag_;
};

class Thrower : public Component {
protected:
    void update() override { throw std::runtime_error("boom in update"); }
};

class Messaged : public Component {
public:
    std::vector<std::string> got;
    // Starts true and is ANDed with each delivery, so a single one off the main thread leaves it
    // false for good.
    bool onMainThread = true;
    bool onMessage(std::string_view method, const std::string& arg) override {
        // False tells the caller that this component does not handle the method; nothing is
        // recorded then.
        if (method != "onFix") return false;
        onMainThread = onMainThread && isMainThread();
        got.push_back(arg);
        return true;
    }
};

struct LifecycleTest : ::testing::Test {
    vtest::SceneHarness h;
    std::vector<std::string> log;
    void SetUp() override { gLog = &log; }
    // Runs before the members are destroyed. The log goes before the harness, as members die in
    // reverse order, so a callback during the harness's teardown must no longer find the pointer.
    void TearDown() override { gLog = nullptr; }
};

} // namespace

TEST_F(LifecycleTest, CallbacksRunInTheFixedOrder) {
    auto* a = SceneObject::create("A")->addComponent<Recorder>("a");
    SceneObject::create("B")->addComponent<Recorder>("b");
    // Awake and onEnable run inside addComponent, which is why a's pair is complete before b's
    // begins. The later phases go phase by phase instead, across both objects.
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.onEnable", "b.awake", "b.onEnable"}));
    log.clear();
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.lateUpdate",
                                             "b.lateUpdate"}));
    log.clear();
    // No frame is running, so the callbacks are already in the log when destroy() returns.
    h.world().destroy(&a->sceneObject());
    EXPECT_EQ(log, (std::vector<std::string>{"a.onDisable", "a.onDestroy"}));
}

TEST_F(LifecycleTest, ExceptionInOneCallbackIsLoggedAndTheFrameGoesOn) {
    vtest::LogCapture logs;
    SceneObject::create("Bad")->addComponent<Thrower>();
    auto* good = SceneObject::create("Good")->addComponent<Recorder>("g");
    // The thrower was created first and so updates ahead of the recorder. A count of 3 shows that
    // its exception cost the other object no frame.
    h.step(3);
    EXPECT_EQ(good->updates, 3);
    EXPECT_TRUE(logs.contains("boom in update"));
}

TEST_F(LifecycleTest, ObjectDeactivatedEarlierInTheFrameGetsNoUpdate) {
    auto* first = SceneObject::create("First")->addComponent<Recorder>("first");
    auto* second = SceneObject::create("Second")->addComponent<Recorder>("second");
    h.step();
    first->onUpdate = [&] { second->sceneObject().setActive(false); };
    // In the first step both updated. In this one the hook switches the second object off before
    // its turn, leaving the counts at 2 and 1.
    h.step();
    EXPECT_EQ(first->updates, 2);
    EXPECT_EQ(second->updates, 1);
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    auto* maker = SceneObject::create("Maker")->addComponent<Recorder>("maker");
    Recorder* made = nullptr;
    maker->onUpdate = [&] {
        // The null check makes one object only, although the hook runs again in the second step.
        if (!made) made = SceneObject::create("Made")->addComponent<Recorder>("made");
    };
    h.step();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->updates, 0);
    h.step();
    EXPECT_EQ(made->updates, 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadAbsent) {
    SceneObject* obj = SceneObject::create("Doomed");
    auto* rec = obj->addComponent<Recorder>("d");
    auto* killer = SceneObject::create("Killer")->addComponent<Recorder>("k");
    Handle<SceneObject> objHandle(obj);
    Handle<Recorder> recHandle(rec);
    bool aliveAfterDestroyCall = false;
    // The hook calls destroy() in mid-frame and reads the handle straight after, while the object
    // must still be there. The checks after the step see the state once the frame has ended.
    killer->onUpdate = [&] {
        h.world().destroy(obj);
        aliveAfterDestroyCall = static_cast<bool>(objHandle);
    };
    h.step();
    EXPECT_TRUE(aliveAfterDestroyCall);
    EXPECT_FALSE(objHandle);
    EXPECT_FALSE(recHandle);
    EXPECT_EQ(recHandle.get(), nullptr);
    // Exactly one call: the deferred destruction must not notify the component twice.
    EXPECT_EQ(std::count(log.begin(), log.end(), "d.onDestroy"), 1);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildren) {
    SceneObject* parent = SceneObject::create("P");
    SceneObject* child = SceneObject::create("C", parent);
    Handle<SceneObject> hc(child);
    child->addComponent<Recorder>("c");
    // Only the parent is named; the child's handle and its component's onDestroy show that the
    // whole subtree went.
    h.world().destroy(parent);
    EXPECT_FALSE(hc);
    EXPECT_NE(std::find(log.begin(), log.end(), "c.onDestroy"), log.end());
}

TEST_F(LifecycleTest, DestroyedChildrenLeaveNoRootBehind) {
    SceneObject* parent = SceneObject::create("P");
    SceneObject* child = SceneObject::create("C", parent);
    SceneObject::create("D", child);
    // D sits below the destroyed C. It must go as well and not move up to become a root, either in
    // the world's list or in the scene's.
    h.world().destroy(child);
    EXPECT_EQ(h.world().rootObjects(), std::vector<SceneObject*>{parent});
    EXPECT_EQ(h.world().activeScene()->rootObjects(), std::vector<SceneObject*>{parent});
    h.world().destroy(parent);
    EXPECT_TRUE(h.world().rootObjects().empty());
}

TEST_F(LifecycleTest, TemplatesAwakeAfterTheirBuilderSetValues) {
    struct Configured : Component {
        int value = 0;
        int seenAtAwake = -1;
        void awake() override { seenAtAwake = value; }
    };
    registerTemplate("ConfiguredThing", [](SceneObject& root) {
        // The value is set after addComponent has returned. For awake to see 7 and not 0,
        // instantiate() has to hold awake back until the builder is done, unlike a plain
        // addComponent on an active object, which wakes at once.
        root.addComponent<Configured>()->value = 7;
        SceneObject::create("Child", &root);
    });
    SceneObject* o = h.world().instantiate("ConfiguredThing");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name(), "ConfiguredThing");
    EXPECT_EQ(o->getComponent<Configured>()->seenAtAwake, 7);
    EXPECT_NE(o->find("Child"), nullptr);

    vtest::LogCapture logs;
    // An unknown name gives null and a log line, not an exception.
    EXPECT_EQ(h.world().instantiate("NoSuchTemplate"), nullptr);
    EXPECT_TRUE(logs.contains("NoSuchTemplate"));
}

TEST_F(LifecycleTest, FindObjectsOfTypeActiveOnlyOrAll) {
    SceneObject::create("One")->addComponent<Recorder>("1");
    SceneObject* two = SceneObject::create("Two");
    two->addComponent<Recorder>("2");
    two->setActive(false);
    EXPECT_EQ(findObjectsOfType<Recorder>().size(), 1u);
    // Passing true includes components on inactive objects, here the one on Two.
    EXPECT_EQ(findObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(h.world().findObject("Two"), nullptr); // inactive objects are not found by name
    EXPECT_NE(h.world().findObject("One"), nullptr);
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    SceneObject* parent = SceneObject::create("Parent");
    parent->setActive(false);
    // The kid is active itself, but its parent is not, so nothing is called yet. Activating the
    // parent then brings awake and onEnable together, in that order.
    SceneObject::create("Kid", parent)->addComponent<Recorder>("kid");
    EXPECT_TRUE(log.empty());
    parent->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"kid.awake", "kid.onEnable"}));
}

TEST_F(LifecycleTest, PoolsNotifyOnTakeAndReleaseAndReuseObjects) {
    // Counts runs of the builder, which tells a reused object from a newly built one.
    int built = 0;
    registerTemplate("PooledThing", [&](SceneObject& root) {
        ++built;
        root.addComponent<Recorder>("p");
        SceneObject::create("Inner", &root)->addComponent<Recorder>("inner");
    });
    ObjectPool& pool = h.world().poolFor("PooledThing");
    EXPECT_EQ(&pool, &h.world().poolFor("PooledThing"));
    SceneObject* a = pool.take();
    EXPECT_TRUE(a->activeSelf());
    // Switched off by itself, so the release has to reach a component whose own object is
    // inactive.
    a->find("Inner")->setActive(false);
    log.clear();
    pool.release(a);
    EXPECT_FALSE(a->activeSelf());
    // The inactive child hears the release too.
    EXPECT_NE(std::find(log.begin(), log.end(), "inner.release"), log.end());
    // The released object comes back, so the builder has still run once. The next take finds the
    // pool empty and builds a second object.
    SceneObject* b = pool.take();
    EXPECT_EQ(a, b);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(pool.createdCount(), 1u);
    SceneObject* c = pool.take();
    EXPECT_NE(c, a);
    EXPECT_EQ(built, 2);
}

TEST_F(LifecycleTest, EngineMessagesArriveOnTheMainThreadNextFrame) {
    auto* m = SceneObject::create("GeoReceiver")->addComponent<Messaged>();
    std::thread t([&] { h.world().postMessage("GeoReceiver", "onFix", "{\"lat\":45.5}"); });
    // Joining first proves the post has finished; the empty list after it shows that posting only
    // queues the message and that the step delivers it.
    t.join();
    EXPECT_TRUE(m->got.empty());
    h.step();
    ASSERT_EQ(m->got.size(), 1u);
    EXPECT_EQ(m->got[0], "{\"lat\":45.5}");
    EXPECT_TRUE(m->onMainThread);

    vtest::LogCapture logs;
    // A message to a name that no object has ends as a log line holding that name.
    h.world().postMessage("Nobody", "onFix", "x");
    h.step();
    EXPECT_TRUE(logs.contains("Nobody"));
}

TEST(EventTest, ListenersChangedDuringInvokeApplyNextTime) {
    Event<int> ev;
    std::vector<int> seen;
    // Declared ahead of the first listener, which captures it by reference; the real id is filled
    // in once the second listener has been added.
    Event<int>::Id second = 0;
    ev.addListener([&](int v) {
        seen.push_back(v);
        ev.removeListener(second);
        ev.addListener([&](int w) { seen.push_back(w * 100); });
    });
    second = ev.addListener([&](int v) { seen.push_back(v * 10); });
    // The first listener removes the second and adds a third while the event is running. The
    // second still runs and gives 10, and the third does not, or 100 would be in the list.
    ev.invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 10}));
    EXPECT_TRUE(ev.hasListeners());
}

// The first world names the main thread. A worker asking meanwhile (a job queued from a pool thread
// asks) must read either "not known yet" or the whole answer, never a half-written thread id.
TEST(MainThread, AWorkerAskingWhileTheFirstWorldIsMadeSeesAWholeAnswer) {
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};
    std::thread worker([&] {
        while (!stop) {
            (void)isMainThread();
            ++asked;
        }
    });
    // Waits until the worker has asked at least once, so the world is made while the questions are
    // coming in.
    while (asked == 0)
        std::this_thread::yield();
    {
        vtest::SceneHarness h;
        EXPECT_TRUE(isMainThread());
    }
    stop = true;
    worker.join();
    // Starts as true, so reading false later proves that the other thread really wrote its answer.
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = isMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
}
