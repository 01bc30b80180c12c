/*
 * Checks how Instance() finds, creates or refuses a component of a given type in the current
 * scene, and how Kalto2StepInit splits first-time from repeated setup. The first tests fill a
 * scene, look the component up and compare object counts, so a silent creation shows as a count
 * that is off by one. Others destroy objects or change scene between two lookups, to prove that a
 * result kept from before is not handed out again. Two live components of one type read as null
 * and write a log line. Each test builds its own harness, so no scene content is shared.
 */
#include "engine/core/Kalto2StepInit.h"
#include "engine/core/KaltoSingleton.h"
#include "engine/core/KaltoSingletonNoAutoInstantiate.h"

#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

namespace {

// The value field starts at 0, so a test can tell a bare new service from one it marked itself
// with 1 or 7.
class SampleService : public KaltoSingleton<SampleService> {
public:
    static constexpr std::string_view kTypeName = "SampleService";
    int value = 0;
};

class SamplePanel : public KaltoSingletonNoAutoInstantiate<SamplePanel> {
public:
    static constexpr std::string_view kTypeName = "SamplePanel";
};

// The type name is appended directly, so the trailing space is part of the text. One test compares
// whole lines and would count none without it.
const std::string kDuplicateLine = "Singleton have multiple instance in the scene : ";

TEST(KaltoSingleton, MissingServiceIsCreatedOnceNamedAfterItsType) {
    vtest::SceneHarness h;
    const auto before = h.world().objectCount();
    SampleService* s = SampleService::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sceneObject().name(), "SampleService");
    EXPECT_EQ(h.world().objectCount(), before + 1);
    s->value = 7;
    EXPECT_EQ(SampleService::Instance(), s);
    h.step();
    EXPECT_EQ(SampleService::Instance()->value, 7);
    EXPECT_EQ(h.world().objectCount(), before + 1);
}

TEST(KaltoSingleton, ServicePlacedInTheSceneIsFoundNotCreated) {
    vtest::SceneHarness h;
    auto* placed = plat::SceneObject::create("Services")->addComponent<SampleService>();
    // Counted after placing the service, so an equal count later means that the lookup itself
    // added nothing.
    const auto before = h.world().objectCount();
    EXPECT_EQ(SampleService::Instance(), placed);
    EXPECT_EQ(h.world().objectCount(), before);
}

TEST(KaltoSingleton, DuplicatesLogAndReadAbsentUntilOneIsDestroyed) {
    vtest::SceneHarness h;
    vtest::LogCapture log;
    auto* first = plat::SceneObject::create("A")->addComponent<SampleService>();
    auto* second = plat::SceneObject::create("B")->addComponent<SampleService>();
    const auto before = h.world().objectCount();

    // Two accesses must give two log lines, which shows that a failed lookup is not remembered as
    // an answer.
    EXPECT_EQ(SampleService::Instance(), nullptr);
    EXPECT_EQ(SampleService::Instance(), nullptr); // the next access searches again
    int lines = 0;
    for (const auto& l : log.lines())
        if (l == kDuplicateLine + "SampleService") ++lines;
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(h.world().objectCount(), before); // nothing created

    // The step runs before the next lookup, so this test promises nothing about a lookup made in
    // the same frame as destroy().
    h.world().destroy(&first->sceneObject());
    h.step();
    EXPECT_EQ(SampleService::Instance(), second);
}

TEST(KaltoSingleton, DestroyedOrUnloadedServiceIsReplaced) {
    vtest::SceneHarness h;
    plat::registerScene("SingletonSceneA", [](plat::Scene&) {
        plat::SceneObject::create("Services")->addComponent<SampleService>()->value = 1;
    });
    plat::registerScene("SingletonSceneB", [](plat::Scene&) { plat::SceneObject::create("Empty"); });
    h.world().loadScene("SingletonSceneA");
    SampleService* a = SampleService::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 1);
    // The raw pointer cannot be tested once its scene is gone, but the handle can.
    plat::Handle<SampleService> old(a);

    h.world().loadScene("SingletonSceneB");
    EXPECT_FALSE(old); // went with its scene
    SampleService* b = SampleService::Instance();
    ASSERT_NE(b, nullptr);
    // Scene A set 1, so 0 proves a different object. Comparing b with a would prove little,
    // because an address can be reused.
    EXPECT_EQ(b->value, 0); // a bare new service
    EXPECT_EQ(b->sceneObject().scene()->name(), "SingletonSceneB");
}

TEST(KaltoSingleton, InactiveServiceDoesNotCount) {
    vtest::SceneHarness h;
    auto* hidden = plat::SceneObject::create("Hidden")->addComponent<SampleService>();
    hidden->sceneObject().setActive(false);
    SampleService* s = SampleService::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s, hidden);
}

TEST(KaltoSingletonNoAutoInstantiate, NeverCreates) {
    vtest::SceneHarness h;
    vtest::LogCapture log;
    const auto before = h.world().objectCount();
    EXPECT_EQ(SamplePanel::Instance(), nullptr);
    EXPECT_EQ(h.world().objectCount(), before);

    auto* one = plat::SceneObject::create("Panel")->addComponent<SamplePanel>();
    EXPECT_EQ(SamplePanel::Instance(), one);

    // There is no lookup while Panel and Panel2 both exist. Once Panel is destroyed and Panel3
    // added, two are alive again, so the next lookup must search, find both and return null.
    plat::SceneObject::create("Panel2")->addComponent<SamplePanel>();
    h.world().destroy(&one->sceneObject());
    h.step();
    plat::SceneObject::create("Panel3")->addComponent<SamplePanel>();
    EXPECT_EQ(SamplePanel::Instance(), nullptr);
    EXPECT_TRUE(log.contains(kDuplicateLine + "SamplePanel"));
}

TEST(PlaceService, SceneBuilderCannotPlaceADuplicate) {
    vtest::SceneHarness h;
    vtest::LogCapture log;
    auto* root = plat::SceneObject::create("Services");
    SampleService* a = placeService<SampleService>(*root);
    auto* other = plat::SceneObject::create("Other");
    // The second call names another object yet returns the component on the first one, so callers
    // must not assume the result sits on the object they passed.
    SampleService* b = placeService<SampleService>(*other);
    EXPECT_EQ(a, b);
    EXPECT_EQ(h.world().findObjectsOfType<SampleService>(true).size(), 1u);
    EXPECT_TRUE(log.contains("SampleService"));
    EXPECT_EQ(SampleService::Instance(), a);
}

// Records the calls both as counts and as a string, because counts alone would not show that O
// comes before R.
class CountingInit : public Kalto2StepInit {
public:
    int once = 0, recycled = 0;
    std::string order;

protected:
    void oneTimeInit() override {
        ++once;
        order += "O";
    }
    void recycleInit() override {
        ++recycled;
        order += "R";
    }
};

TEST(Kalto2StepInit, OneTimeInitOnlyOnFirstUse) {
    vtest::SceneHarness h;
    auto* c = plat::SceneObject::create("Tile")->addComponent<CountingInit>();
    EXPECT_FALSE(c->isInitDone());
    c->init();
    EXPECT_TRUE(c->isInitDone());
    EXPECT_EQ(c->order, "OR");
    // Two more calls add only R, so "OR" grows to "ORRR" with one O and three Rs.
    c->init();
    c->init();
    EXPECT_EQ(c->order, "ORRR");
    EXPECT_EQ(c->once, 1);
    EXPECT_EQ(c->recycled, 3);
}

} // namespace
