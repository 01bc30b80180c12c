/*
 * Checks the timing and the ending of tweens that move UI elements, and the named states of an
 * Animator. The tween tests start moves through the world's TweenService, advance the frames with
 * fixed time steps and compare positions and completion counts. A tween ends by arriving, by being
 * killed or by losing its target, and the tests tell these apart by whether the callback ran. The
 * Animator test uses its own harness and needs no canvas.
 */
#include "platform/ui/Animator.h"
#include "platform/ui/TweenService.h"
#include "tests/platform/ui/UiFixture.h"

using namespace plat;

namespace {

struct TweenTest : vtest::UiTest {
    RectTransform* root = nullptr;
    RectTransform* btn = nullptr;
    void SetUp() override {
        root = canvas("C");
        btn = createUiObject("Btn", root);
    }
    TweenService& tweens() { return TweenService::current(h.world()); }
};

// Starts a tween from its own update, like a menu button handler would.
class StartsTween : public Component {
public:
    Handle<RectTransform> target;
    // A negative value means that no tween has been started yet; frame counts replace it.
    std::int64_t startedInFrame = -1;
    Vector2 positionAtEndOfThatFrame{-1, -1};

protected:
    // The check makes this a one-time start, since a new tween in every frame would keep
    // restarting the move.
    void update() override {
        if (startedInFrame < 0) {
            startedInFrame = world().time().frameCount;
            TweenService::current(world()).moveAnchored(target.get(), {100, 0}, 0.1f);
        }
    }
    // This runs after the updates of the frame, so the position would already show a move made by
    // the service in the same frame.
    void lateUpdate() override {
        if (world().time().frameCount == startedInFrame)
            positionAtEndOfThatFrame = target->anchoredPosition();
    }
};

} // namespace

TEST_F(TweenTest, MoveReachesTheTargetExactlyAndCompletesOnce) {
    int completions = 0;
    TweenHandle t = tweens().moveAnchored(btn, {100, -50}, 0.1f, [&] { ++completions; });
    EXPECT_TRUE(t.isActive());
    h.step(1, 0.02f);
    // The default easing is linear: 0.02 of 0.1 seconds is a fifth of the way, giving (20, -10).
    EXPECT_NEAR(btn->anchoredPosition().x, 20.f, 1e-3f);
    EXPECT_NEAR(btn->anchoredPosition().y, -10.f, 1e-3f);
    h.step(3, 0.02f);
    EXPECT_NEAR(btn->anchoredPosition().x, 80.f, 1e-3f);
    EXPECT_EQ(completions, 0);
    h.step(1, 0.02f);
    // The end is compared exactly, unlike the steps on the way, because arrival must set the
    // target itself and not a rounded sum.
    EXPECT_EQ(btn->anchoredPosition(), Vector2(100, -50));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.isActive());
    h.step(5, 0.02f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, TweenStartedInAnUpdateFirstMovesInTheNextFrame) {
    auto* starter = SceneObject::create("Starter")->addComponent<StartsTween>();
    starter->target = btn;
    // The order matters: the service's own update comes after the tween has been started, so it
    // could move it in that very frame and must not.
    tweens(); // created after the starter: it updates after it in every frame
    h.step(1, 0.05f);
    EXPECT_EQ(starter->positionAtEndOfThatFrame, Vector2(0, 0));
    h.step(1, 0.05f);
    // The second frame is the first that counts, and 0.05 of 0.1 seconds is half the way.
    EXPECT_NEAR(btn->anchoredPosition().x, 50.f, 1e-3f);
}

TEST_F(TweenTest, KillStopsWithoutCompletingUnlessAsked) {
    int completions = 0;
    TweenHandle t = tweens().moveAnchored(btn, {100, 0}, 0.1f, [&] { ++completions; });
    h.step(2, 0.02f);
    t.kill();
    h.step(10, 0.02f);
    // Two steps of 0.02 gave 40, and a plain kill leaves the element there.
    EXPECT_NEAR(btn->anchoredPosition().x, 40.f, 1e-3f);
    EXPECT_EQ(completions, 0);
    t.kill(true); // already over: nothing happens
    EXPECT_EQ(completions, 0);

    TweenHandle u = tweens().moveAnchored(btn, {0, 0}, 1.f, [&] { ++completions; });
    h.step(1, 0.1f);
    // Killing with completion jumps from wherever the move is to its target and runs the callback,
    // long before the second is over.
    u.kill(true);
    EXPECT_EQ(btn->anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(completions, 1);

    tweens().moveAnchored(btn, {10, 0}, 1.f, [&] { ++completions; });
    tweens().moveAnchored(btn, {20, 0}, 1.f, [&] { ++completions; });
    // Both moves of the same element are still running, so a second move does not replace the
    // first. This kill runs no callbacks, and no frame has passed, so the position is still (0,
    // 0).
    EXPECT_EQ(tweens().killTweensOf(btn), 2);
    h.step(30, 0.05f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(btn->anchoredPosition(), Vector2(0, 0));
}

TEST_F(TweenTest, ScaledTweensHoldWhileTimeIsStoppedUnscaledOnesDoNot) {
    RectTransform* other = createUiObject("Other", root);
    tweens().moveAnchored(btn, {100, 0}, 0.1f);
    // The last option makes the tween run on unscaled time, so a time scale of 0 does not hold it.
    tweens().moveAnchored(other, {100, 0}, 0.1f, {}, TweenOptions{Ease::Linear, true});
    h.world().time().timeScale = 0;
    h.step(2, 0.025f);
    EXPECT_EQ(btn->anchoredPosition(), Vector2(0, 0));
    EXPECT_NEAR(other->anchoredPosition().x, 50.f, 1e-3f);
    h.world().time().timeScale = 1;
    h.step(4, 0.025f);
    // The stopped frames used up none of the duration: the tween still needs its full 0.1 seconds,
    // which are 4 steps of 0.025.
    EXPECT_EQ(btn->anchoredPosition(), Vector2(100, 0));
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    int completions = 0;
    TweenHandle t = tweens().moveAnchored(btn, {100, 0}, 0.1f, [&] { ++completions; });
    h.step(1, 0.02f);
    h.world().destroy(&btn->sceneObject());
    h.step(10, 0.02f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.isActive());
    // The handle outlives both the tween and its target, and asking for completion now must not
    // run the callback.
    t.kill(true);
    EXPECT_EQ(completions, 0);
}

// A fan of buttons: each move lasts 0.015 s more than the one before and hides its button at the end.
TEST_F(TweenTest, FanOfMovesArrivesOneFrameApart) {
    std::vector<RectTransform*> buttons;
    std::vector<std::int64_t> arrived(3, -1);
    for (int i = 0; i < 3; ++i) {
        RectTransform* b = createUiObject("B" + std::to_string(i), root);
        b->setAnchoredPosition({0, 60.f * static_cast<float>(i + 1)});
        buttons.push_back(b);
        Handle<SceneObject> obj(&b->sceneObject());
        // The handle and the index are captured by value because they end with each pass of the
        // loop, while the callbacks run later. The arrival list is captured by reference and lives
        // until the end of the test.
        tweens().moveAnchored(b, {0, 0}, 0.015f + 0.015f * static_cast<float>(i), [&, obj, i] {
            arrived[static_cast<std::size_t>(i)] = h.world().time().frameCount;
            if (obj) obj->setActive(false);
        });
    }
    // The next step raises the frame count before the tweens run, so the earliest arrival is one
    // past the current count.
    const std::int64_t first = h.world().time().frameCount + 1;
    h.step(4, 1.f / 60.f);
    // The moves last 0.015, 0.030 and 0.045 seconds. Frames end at about 0.017, 0.033 and 0.050,
    // so each one finishes exactly one move.
    EXPECT_EQ(arrived, (std::vector<std::int64_t>{first, first + 1, first + 2}));
    for (RectTransform* b : buttons) {
        EXPECT_FALSE(b->sceneObject().activeSelf());
        EXPECT_EQ(b->anchoredPosition(), Vector2(0, 0));
    }
}

TEST_F(TweenTest, CompletionMayStartTheNextTween) {
    tweens().moveAnchored(btn, {10, 0}, 0.02f, [&] { tweens().moveAnchored(btn, {10, 10}, 0.02f); });
    h.step(1, 0.02f);
    // The follow-up is started from inside the service's own update, so the service has to cope
    // with a new tween at that point. It does not move until the next frame.
    EXPECT_EQ(btn->anchoredPosition(), Vector2(10, 0));
    h.step(1, 0.02f);
    EXPECT_EQ(btn->anchoredPosition(), Vector2(10, 10));
}

TEST(AnimatorTest, PlaysNamedStatesAndWarnsAboutUnknownOnes) {
    vtest::SceneHarness h;
    auto* anim = SceneObject::create("SideMenu")->addComponent<Animator>();
    std::vector<std::string> entered;
    anim->addState("Closed", [&](Animator&) { entered.push_back("Closed"); });
    anim->addState("Open", [&](Animator&) { entered.push_back("Open"); });
    anim->setDefaultState("Closed");
    h.step();
    // The default state is entered by the first frame and runs its callback, as the list at the
    // end shows.
    EXPECT_EQ(anim->currentState(), "Closed");
    anim->play("Open");
    // A state asked for by name is entered at once, without waiting for a frame.
    EXPECT_EQ(anim->currentState(), "Open");
    // The capture starts just before the misspelt name, so the message it finds comes from that
    // call.
    vtest::LogCapture logs;
    anim->play("Opn");
    EXPECT_EQ(anim->currentState(), "Open");
    EXPECT_TRUE(logs.contains("no state \"Opn\""));
    // The unknown name left the state alone and did not run the callback of "Open" a second time.
    EXPECT_EQ(entered, (std::vector<std::string>{"Closed", "Open"}));
}
