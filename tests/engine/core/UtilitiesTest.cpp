/*
 * Exercises small helpers: a bounded queue, stack calls on a vector, a frame-rate cap, an
 * elapsed-seconds label, camera controls and debugging components. The component tests set fields
 * or input, advance the harness by frames of a known length and read the transform or text back,
 * so expected values are speed times frame time unless noted. Some tests move the harness's manual
 * clock instead, which lets them cover an hour without waiting. Input stays pressed until it is
 * released, so the camera tests clear keys between moves.
 */
#include "engine/core/CameraTranslate.h"
#include "engine/core/ComputeTileSize.h"
#include "engine/core/DebugMoveCamera.h"
#include "engine/core/FixedSizedQueue.h"
#include "engine/core/JoystickCamera.h"
#include "engine/core/KaltoLimitFPS.h"
#include "engine/core/ListStackExtension.h"
#include "engine/core/SecondsElapsedCounter.h"
#include "engine/core/TestLookAt.h"
#include "engine/core/copyPosition.h"

#include "platform/input/Input.h"
#include "platform/render/FrameLoop.h"
#include "platform/ui/Text.h"
#include "tests/support/LocaleGuards.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

TEST(FixedSizedQueue, KeepsTheNewestItemsOldestFirst) {
    FixedSizedQueue<std::string> q(3);
    for (const char* s : {"a", "b", "c", "d", "e"})
        q.Enqueue(s);
    EXPECT_EQ(q.Count(), 3u);
    EXPECT_EQ(q.items(), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_EQ(q.ToString(), "c\nd\ne");
    // Lowering the limit takes effect on items already stored, without another Enqueue: of c, d
    // and e only the newest remains.
    q.setLimit(1);
    EXPECT_EQ(q.ToString(), "e");
    FixedSizedQueue<std::string> none(0);
    // With a limit of 0 the new item itself is dropped, and the text is empty rather than a lone
    // line break.
    none.Enqueue("x");
    EXPECT_EQ(none.Count(), 0u);
    EXPECT_EQ(none.ToString(), "");
}

TEST(FixedSizedQueue, NumbersKeepTheirDecimalPoint) {
    // Must stay alive while ToString() runs. Formatting that followed this locale would give
    // "1,5".
    vtest::DecimalCommaLocale fr;
    FixedSizedQueue<double> q(2);
    q.Enqueue(1.5);
    q.Enqueue(2.25);
    EXPECT_EQ(q.ToString(), "1.5\n2.25");
}

TEST(FixedSizedQueue, EnqueueFromManyThreadsStaysBounded) {
    FixedSizedQueue<int> q(100);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&q, t] {
            for (int i = 0; i < 2000; ++i) {
                // The value carries its writer: i stays below 2000, so 31999 can only be item 1999
                // of thread 3.
                q.Enqueue(t * 10000 + i);
                // Checked while other threads are writing, so the bound must hold at each moment
                // and not just at the end. A failed ASSERT here leaves this lambda only, and the
                // test body still joins the threads.
                ASSERT_LE(q.Count(), 100u);
            }
        });
    for (auto& th : threads)
        th.join();
    // The threads add 16,000 items in all, so the queue must end up full.
    EXPECT_EQ(q.Count(), 100u);
    // Each thread's items stay in its own order.
    std::vector<int> last(8, -1);
    for (int v : q.items()) {
        const auto writer = static_cast<std::size_t>(v / 10000);
        // Gaps are allowed, since older items were dropped, but going backwards is not. Starting
        // from -1 lets item 0 pass.
        EXPECT_GT(v % 10000, last[writer]);
        last[writer] = v % 10000;
    }
}

TEST(ListStackExtension, PushAndPopFromTheEnd) {
    std::vector<std::shared_ptr<int>> list;
    // Popping an empty list is an ordinary case: it yields an empty pointer and leaves the list
    // alone.
    EXPECT_FALSE(ListStackExtension::Pop(list));
    EXPECT_TRUE(list.empty());
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2);
    ListStackExtension::Push(list, a);
    ListStackExtension::Push(list, b);
    EXPECT_EQ(ListStackExtension::Pop(list), b);
    EXPECT_EQ(ListStackExtension::Pop(list), a);
    EXPECT_FALSE(ListStackExtension::Pop(list));
}

// A window whose frames take 5 ms to draw, on the harness's clock.
struct QuickWindow final : plat::FrameLoopHost {
    // Held by reference, so the harness that owns the clock must outlive the window.
    plat::ManualClock& clock;
    explicit QuickWindow(plat::ManualClock& c) : clock(c) {}
    bool pollEvents() override { return true; }
    // Drawing is the one callback that costs time. Anything beyond 5 ms in a frame must therefore
    // come from the loop's own waiting.
    void frameDrawn() override { clock.advance(0.005); }
    void present() override {}
    bool saveScreenshot(const std::filesystem::path&) override { return true; }
};

// The frame time the window's loop gives the world once the scene runs.
float windowFrameTime(vtest::SceneHarness& h) {
    QuickWindow window(h.clock());
    plat::RunOptions options;
    options.frames = 10;
    EXPECT_EQ(
        plat::runFrameLoop(h.world(), options, window, h.clock(), [&](double s) { h.clock().advance(s); }),
        0);
    // Waiting was replaced by advancing the manual clock, so this is drawing time plus requested
    // waiting, with no real delay.
    return h.world().time().unscaledDeltaTime;
}

TEST(KaltoLimitFPS, CapsTheWindowsFrameRateWhileEnabled) {
    vtest::SceneHarness h;
    plat::registerScene("LimitFpsOn", [](plat::Scene&) {
        auto* l = plat::SceneObject::create("Fps")->addComponent<KaltoLimitFPS>();
        l->targetFPS = 30;
        // Set after addComponent, so the component has to read its fields later than its creation
        // for the two scenes to differ.
        l->limitEnabled = true;
    });
    plat::registerScene("LimitFpsOff", [](plat::Scene&) {
        auto* l = plat::SceneObject::create("Fps")->addComponent<KaltoLimitFPS>();
        l->targetFPS = 30;
        l->limitEnabled = false;
    });
    h.world().loadScene("LimitFpsOn");
    EXPECT_EQ(h.world().time().targetFrameRate, 30);
    // The frame lasts 33.3 ms, of which 5 ms is drawing and about 28.3 ms is waiting.
    EXPECT_FLOAT_EQ(windowFrameTime(h), 1.f / 30.f);
    h.world().loadScene("LimitFpsOff");
    // The off scene also asks for 30, so -1 shows that the flag wins and that the cap from the
    // previous scene does not linger.
    EXPECT_EQ(h.world().time().targetFrameRate, -1);
    EXPECT_FLOAT_EQ(windowFrameTime(h), 0.005f);
}

TEST(SecondsElapsedCounter, CountsWholeSecondsWhileShown) {
    vtest::SceneHarness h;
    plat::SceneObject* label = plat::SceneObject::create("Elapsed");
    // The text is added before the counter, which then refers to it without being told.
    auto* text = label->addComponent<plat::ui::Text>("old");
    auto* counter = label->addComponent<SecondsElapsedCounter>();
    EXPECT_FALSE(label->activeSelf()); // hidden at creation
    EXPECT_EQ(counter->m_text.get(), text);

    // Starting at 100 rather than 0 shows that the label counts from the recorded start and not
    // from the clock's zero.
    h.clock().advance(100);
    counter->StartTimer();
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(text->text(), "0");
    EXPECT_FLOAT_EQ(counter->m_startTime, 100.f);
    struct Step {
        double seconds; // clock time added before the frame
        const char* shown;
    };
    // The elapsed times are 0.5, 1, 59.9, 59.9999, 60.0001 and 3660.0001 seconds. Fractions are
    // cut off, not rounded, and there is no switch to minutes.
    const Step steps[] = {{0.5, "0"},     {0.5, "1"},     {58.9, "59"},
                          {0.0999, "59"}, {0.0002, "60"}, {3600, "3660"}};
    for (const Step& s : steps) {
        h.clock().advance(s.seconds);
        // Elapsed time follows the clock and not this frame length. Adding 1/60 s per step would
        // already show 60 at the fourth entry.
        h.world().step(1.f / 60.f);
        EXPECT_EQ(text->text(), s.shown) << s.seconds;
    }

    // Hidden, it stops writing; shown again, it goes on from the same start.
    counter->StopTimer();
    EXPECT_FALSE(label->activeSelf());
    h.clock().advance(10);
    h.world().step(1.f / 60.f);
    EXPECT_EQ(text->text(), "3660");
    // The 10 seconds spent hidden are included, hence 3670. Only StartTimer() sets a new start.
    counter->Activate(true);
    h.world().step(1.f / 60.f);
    EXPECT_EQ(text->text(), "3670");
    counter->Activate(false);
    EXPECT_FALSE(label->activeSelf());

    // A restart counts from zero again, on a label of another object.
    auto* other = plat::SceneObject::create("Other")->addComponent<plat::ui::Text>();
    // The counter writes to whichever text it is given, so the old label keeps its last value.
    counter->m_text = other;
    counter->StartTimer();
    EXPECT_EQ(other->text(), "0");
    h.clock().advance(2.5);
    h.world().step(1.f / 60.f);
    EXPECT_EQ(other->text(), "2");
    EXPECT_EQ(text->text(), "3670");
}

TEST(CameraTranslate, KeysMoveAndTheWheelSetsTheSpeed) {
    vtest::SceneHarness h;
    auto* obj = plat::SceneObject::create("Cam");
    auto* c = obj->addComponent<CameraTranslate>();
    c->moveSpeed = 100;
    auto& in = h.world().input();

    in.setKey(plat::Key::Z, true);
    h.step(1, 0.25f);
    EXPECT_NEAR(obj->transform().position().z, 25.f, 1e-4f);
    in.setKey(plat::Key::Z, false);
    in.setKey(plat::Key::Q, true);
    in.setKey(plat::Key::A, true);
    // Both keys act in the same frame and each axis gets the full 100 * 0.25 = 25. Scaling the
    // diagonal to unit length would give about 17.7.
    h.step(1, 0.25f);
    EXPECT_NEAR(obj->transform().position().x, -25.f, 1e-4f);
    EXPECT_NEAR(obj->transform().position().y, 25.f, 1e-4f);
    in.setKey(plat::Key::Q, false);
    in.setKey(plat::Key::A, false);

    // Local space: after a quarter turn, "forward" is the world's +x.
    obj->transform().setPosition({0, 0, 0});
    obj->transform().setRotation(plat::angleAxis(90.f, plat::vec::up));
    in.setKey(plat::Key::Z, true);
    h.step(1, 0.1f);
    EXPECT_NEAR(obj->transform().position().x, 10.f, 1e-4f);
    in.setKey(plat::Key::Z, false);

    // One wheel unit is worth 10, so 2 units raise 100 to 120. The later -50 would reach -380 and
    // is held at 10 instead.
    in.addScroll({0, 2});
    h.step();
    EXPECT_EQ(c->moveSpeed, 120.f);
    in.addScroll({0, -50}); // would go negative
    h.step();
    EXPECT_EQ(c->moveSpeed, 10.f);
}

TEST(JoystickCamera, AxesMoveAndTurn) {
    vtest::SceneHarness h;
    auto& in = h.world().input();
    // The component reads these axes by name, so the names here must match its own exactly. The
    // first key pushes the axis positive, the second negative.
    in.defineKeyAxis("CamTranslateForward", plat::Key::UpArrow, plat::Key::DownArrow);
    in.defineKeyAxis("CamTranslateSide", plat::Key::RightArrow, plat::Key::LeftArrow);
    in.defineKeyAxis("CamRotY", plat::Key::I, plat::Key::K);
    in.defineKeyAxis("CamRotX", plat::Key::L, plat::Key::J);
    auto* obj = plat::SceneObject::create("Cam");
    auto* j = obj->addComponent<JoystickCamera>();
    j->moveSpeed = 4;
    j->rotSpeed = 30;

    in.setKey(plat::Key::UpArrow, true);
    in.setKey(plat::Key::RightArrow, true);
    h.step(1, 0.25f);
    EXPECT_NEAR(obj->transform().position().z, 1.f, 1e-5f);
    EXPECT_NEAR(obj->transform().position().x, 1.f, 1e-5f);
    in.setKey(plat::Key::UpArrow, false);
    in.setKey(plat::Key::RightArrow, false);

    // Turns are per frame, whatever the frame time: 3 frames of 30 degrees about the vertical.
    in.setKey(plat::Key::L, true);
    h.step(3, 0.01f);
    EXPECT_NEAR(obj->transform().eulerAngles().y, 90.f, 1e-3f);
    in.setKey(plat::Key::L, false);
    // CamRotY pitches the other way round: up on the stick looks up (negative x rotation).
    in.setKey(plat::Key::I, true);
    h.step(1, 0.01f);
    // A 30 degree pitch gives a height of sin 30 = 0.5. The bound checks the sign as well as the
    // size.
    EXPECT_GT(obj->transform().forward().y, 0.49f);
}

TEST(DebugAids, TileEdgesFollowingAndLooking) {
    vtest::SceneHarness h;
    vtest::LogCapture log;
    // This is the north-east quarter of the map at zoom 1, so its edges are 0 and 180 degrees and
    // the Mercator limit in the north.
    plat::SceneObject::create("Size")->addComponent<ComputeTileSize>()->tile = GoogleTile(1, 0, 1);
    auto* target = plat::SceneObject::create("Target");
    target->transform().setPosition({10, 20, 30});
    auto* follower = plat::SceneObject::create("Follower");
    follower->transform().setPosition({0, 5, 0});
    follower->addComponent<copyPosition>()->target = target;
    auto* looker = plat::SceneObject::create("Looker");
    looker->addComponent<TestLookAt>()->target = target;
    auto* sinker = plat::SceneObject::create("Sinker");
    sinker->addComponent<DebugMoveCamera>();
    h.step(1, 0.2f);
    EXPECT_TRUE(log.contains("eastLong  : 180 westLong  : 0 northLat  : 85.0511287798"))
        << ::testing::PrintToString(log.lines());
    // x and z come from the target, while the follower keeps its own height of 5 rather than
    // taking 20.
    EXPECT_EQ(follower->transform().position(), plat::Vector3(10, 5, 30));
    // Looking at the target, then pitching -90 degrees: its up axis points away from the target.
    const plat::Vector3 toTarget = glm::normalize(target->transform().position());
    // The looker stands at the origin, so the target's position is also its direction. Pitching by
    // -90 degrees brings forward to where up was and up to the opposite of forward.
    EXPECT_NEAR(glm::dot(looker->transform().up(), toTarget), -1.f, 1e-5f);
    EXPECT_NEAR(sinker->transform().position().y, -5.f, 1e-5f);
    EXPECT_NEAR(sinker->transform().eulerAngles().y, 0.4f, 1e-4f);
}

} // namespace
