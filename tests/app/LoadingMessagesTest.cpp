#include "app/KaltoTileRequestSpinnerHandler.h"
#include "app/LoadingMessageRotateSpinner.h"
#include "app/SorvinLoadingMessageDisplay.h"
#include "app/VLK_MapLoadingMonitor.h"
#include "app/VL_attributionDisplayHandler.h"
#include "app/ValloraLoadingMessage.h"
#include "app/scenes/LoadingMessageTemplates.h"
#include "engine/requests/RequestProcessor.h"

#include "platform/math/Transform.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "platform/ui/Text.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct MonitorTest : ::testing::Test {
    vtest::SceneHarness h;
    int inFlight = 0;
    VLK_MapLoadingMonitor* monitor = nullptr;
    void SetUp() override {
        monitor = VLK_MapLoadingMonitor::Instance();
        monitor->countWorkInFlight = [this] { return inFlight; };
    }
};

struct OverlayTest : ::testing::Test {
    vtest::SceneHarness h;
    void SetUp() override { registerLoadingMessageTemplates(); }
    SorvinLoadingMessageDisplay& display() { return *SorvinLoadingMessageDisplay::Instance(); }
};

} // namespace

TEST_F(MonitorTest, TheCallbackRunsOnThe31stIdleFrame) {
    int ran = 0;
    monitor->callbackOnFinishLoading([&] { ++ran; });
    h.step(30);
    EXPECT_EQ(ran, 0);
    h.step();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(monitor->waitForLoadingFinished);
    h.step(100);
    EXPECT_EQ(ran, 1) << "runs once";
}

TEST_F(MonitorTest, WorkInFlightRestartsTheCount) {
    int ranAt = -1;
    monitor->callbackOnFinishLoading([&] { ranAt = static_cast<int>(h.world().time().frameCount); });
    h.step(19);
    inFlight = 1; // a tile request enters the queue on the 20th frame
    h.step();
    inFlight = 0;
    h.step(30);
    EXPECT_EQ(ranAt, -1);
    h.step();
    EXPECT_EQ(ranAt, 51);
}

TEST_F(MonitorTest, ArmingAgainReplacesThePendingCallback) {
    std::vector<std::string> ran;
    monitor->callbackOnFinishLoading([&] { ran.push_back("first"); });
    h.step(10);
    monitor->callbackOnFinishLoading([&] { ran.push_back("second"); });
    h.step(30);
    EXPECT_TRUE(ran.empty()) << "the count restarted with the second arming";
    h.step();
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    h.step(40);
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

TEST_F(MonitorTest, ACallbackMayArmTheMonitorAgain) {
    int runs = 0;
    std::function<void()> again = [&] {
        if (++runs < 2) monitor->callbackOnFinishLoading(again);
    };
    monitor->callbackOnFinishLoading(again);
    h.step(31);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(monitor->waitForLoadingFinished);
    h.step(31);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(monitor->waitForLoadingFinished);
}

TEST_F(OverlayTest, OneSharedOverlayPerTemplateName) {
    auto a = display().displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->sceneObject().activeSelf());
    EXPECT_EQ(a->sceneObject().name(), "LoadingMessage_SpinnerFullScreen");
    EXPECT_EQ(a->sceneObject().parent(), nullptr) << "a scene root";
    auto b = display().displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "Saving");
    EXPECT_EQ(a, b);
    ASSERT_TRUE(a->textMessageField);
    EXPECT_EQ(a->textMessageField->text(), "Saving");
    // Shown twice, hidden once: hidden (there is no count).
    b->Hide();
    EXPECT_FALSE(a->sceneObject().activeSelf());
    auto c = display().displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "");
    EXPECT_EQ(c, a);
    EXPECT_TRUE(a->sceneObject().activeSelf());
}

TEST_F(OverlayTest, AnUnknownTemplateShowsNothing) {
    vtest::LogCapture logs;
    display(); // the service's own object
    const auto before = h.world().objectCount();
    auto none = display().displayLoadingMessage("NoSuchOverlay", "");
    EXPECT_FALSE(none);
    EXPECT_TRUE(logs.contains("NoSuchOverlay"));
    plat::registerTemplate("PlainObject", [](plat::SceneObject&) {});
    EXPECT_FALSE(display().displayLoadingMessage("PlainObject", ""));
    h.step();
    EXPECT_EQ(h.world().objectCount(), before) << "an overlay without its component is not kept";
}

TEST_F(OverlayTest, TheSelfHidingFormHidesOnceTheRequestIsDone) {
    bool done = false;
    auto overlay = display().displayLoadingMessage(
        SorvinLoadingMessageDisplay::kSpinnerFullScreen, [&] { return done; }, "");
    ASSERT_TRUE(overlay);
    h.step(3);
    EXPECT_TRUE(overlay->sceneObject().activeSelf());
    done = true;
    h.step();
    EXPECT_FALSE(overlay->sceneObject().activeSelf());

    // Already done: hidden at once.
    auto again = display().displayLoadingMessage(
        SorvinLoadingMessageDisplay::kSpinnerFullScreen, [] { return true; }, "");
    EXPECT_FALSE(again->sceneObject().activeSelf());
}

TEST_F(OverlayTest, TheSelfHidingFormFollowsAWebRequest) {
    // Nothing listens on port 1 of the loopback: the request ends as a connection error.
    plat::WebClient client;
    auto request = plat::WebRequest::get("http://127.0.0.1:1/");
    auto overlay =
        display().displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, request, "");
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->sceneObject().activeSelf());
    client.send(request);
    for (int i = 0; i < 200 && !request->isDone(); ++i) {
        client.waitForCompletion(std::chrono::milliseconds(50));
        client.poll();
        h.step();
    }
    ASSERT_TRUE(request->isDone());
    h.step();
    EXPECT_FALSE(overlay->sceneObject().activeSelf());
}

TEST_F(OverlayTest, TheSpinnerTurnsAtItsSpeed) {
    auto overlay = display().displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "");
    auto* turning = overlay->sceneObject().getComponentInChildren<LoadingMessageRotateSpinner>();
    ASSERT_NE(turning, nullptr);
    plat::SceneObject* spinner = &turning->sceneObject();
    h.step(2, 0.1f); // 250 degrees per second
    const plat::Vector3 right = spinner->transform().rotation() * plat::Vector3{1, 0, 0};
    const float degrees = std::atan2(right.y, right.x) * 180.f / 3.14159265f;
    EXPECT_NEAR(std::fabs(degrees), 50.f, 0.1f);
}

// ---------------------------------------------------------------- map loading indicators

TEST(MapIndicatorsTest, SpinnerFollowsRunningDownloadsAndTheLabelCountsThem) {
    vtest::SceneHarness h;
    // The indicators update before the processor, so they read the counters set here (the
    // processor itself recounts its empty queues in its own update).
    plat::SceneObject* ui = plat::SceneObject::create("Indicators");
    plat::SceneObject* spinner = plat::SceneObject::create("Spinner", ui);
    ui->addComponent<KaltoTileRequestSpinnerHandler>()->spinner = spinner;
    auto* label = plat::SceneObject::create("Label", ui)->addComponent<plat::ui::Text>();
    auto* attribution = plat::SceneObject::create("Attribution", ui)->addComponent<plat::ui::Text>();
    auto* labels = ui->addComponent<VL_attributionDisplayHandler>();
    labels->loadinglabel = label;
    labels->attributionLabel = attribution;
    auto* processor = placeService<RequestProcessor>(*plat::SceneObject::create("Requests"));

    struct Case {
        int runningImagery, runningTerrain, waitingImagery, waitingTerrain;
        bool spinning;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false, "Loading ... 0 / 0"}, {3, 0, 12, 0, true, "Loading ... 3 / 12"},
        {0, 2, 0, 5, true, "Loading ... 2 / 5"},  {10, 10, 140, 7, true, "Loading ... 20 / 147"},
        {0, 0, 4, 1, false, "Loading ... 0 / 5"}, // waiting alone does not spin
    };
    for (const Case& c : cases) {
        processor->runningParallelRequestsForImagery = c.runningImagery;
        processor->runningParallelRequestsForTerrain = c.runningTerrain;
        spinner->setActive(!c.spinning); // start from the other state
        processor->imageryRequestNbInQueue = c.waitingImagery;
        processor->terrainRequestNbInQueue = c.waitingTerrain;
        h.step();
        EXPECT_EQ(spinner->activeSelf(), c.spinning) << c.text;
        EXPECT_EQ(label->text(), c.text);
    }
    // Without an imagery layer switcher the attribution stays empty.
    EXPECT_EQ(attribution->text(), "");
}
