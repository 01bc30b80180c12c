/*
 * Feeds mouse moves, buttons and wheel steps to a gesture mapper and checks the touches that reach
 * the world's input. A test queues mouse events, calls frame() and then reads the input as that
 * frame left it, so the frame in which an event falls decides what is expected. A left drag
 * becomes one finger, while the wheel and a right drag become two.
 */
#include "platform/render/PointerGestureMapper.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

namespace {

using plat::Vector2;

class PointerGestureTest : public ::testing::Test {
protected:
    // One frame: the mapper feeds the input, then the world takes its snapshot.
    void frame() {
        mapper.beginFrame();
        h.step();
    }
    plat::Input& in() { return h.world().input(); }

    vtest::SceneHarness h;
    // Must stay declared after h: members are built in declaration order, and this initializer
    // already uses h's world.
    plat::PointerGestureMapper mapper{h.world().input()};
};

TEST_F(PointerGestureTest, LeftDragIsOneFingerUnderThePointer) {
    mapper.mouseMoved({100, 50});
    mapper.mouseButton(0, true);
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).phase, plat::TouchPhase::Began);
    EXPECT_EQ(in().firstFingerPosition(), Vector2(100, 50));
    EXPECT_TRUE(in().mouseButton(0)); // the mouse itself is passed on too
    mapper.mouseMoved({130, 40});
    frame();
    EXPECT_EQ(in().touch(0).phase, plat::TouchPhase::Moved);
    EXPECT_EQ(in().meanFingerMovement(), Vector2(30, -10));
    mapper.mouseButton(0, false);
    frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0).phase, plat::TouchPhase::Ended);
    // The Ended phase is visible for one frame; the finger is gone in the next.
    frame();
    EXPECT_EQ(in().touchCount(), 0);
}

TEST_F(PointerGestureTest, WheelIsAPinchAboutThePointer) {
    mapper.mouseMoved({200, 100});
    mapper.scrolled({0, 1});
    frame();
    ASSERT_EQ(in().touchCount(), 2);
    EXPECT_FLOAT_EQ(in().pinchScale(), 1.f); // fingers just went down
    EXPECT_EQ(in().mouseScrollDelta(), Vector2(0, 1));
    frame();
    // The spread shows one frame after the wheel step, because the first frame puts the fingers
    // down at scale 1.
    EXPECT_NEAR(in().pinchScale(), mapper.pinchFactorPerNotch, 1e-5f); // wheel up spreads: zoom in
    EXPECT_NEAR(in().meanFingerMovement().x, 0.f, 1e-4f);
    mapper.scrolled({0, -2});
    frame();
    // The fingers are still down, so two notches back act in this same frame, as the factor to the
    // power of -2.
    EXPECT_NEAR(in().pinchScale(), std::pow(mapper.pinchFactorPerNotch, -2.f), 1e-5f);
    EXPECT_FLOAT_EQ(in().twistAngle(), 0.f);
    // Without more wheel the fingers lift.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(in().touchCount(), 0);
}

TEST_F(PointerGestureTest, RightDragTiltsVerticallyAndTwistsHorizontally) {
    mapper.mouseMoved({300, 200});
    mapper.mouseButton(1, true);
    frame();
    ASSERT_EQ(in().touchCount(), 2);
    mapper.mouseMoved({300, 230});
    frame();
    EXPECT_NEAR(in().meanFingerMovement().y, 30.f, 1e-4f); // both fingers up together: tilt
    EXPECT_NEAR(in().twistAngle(), 0.f, 1e-4f);
    EXPECT_NEAR(in().pinchScale(), 1.f, 1e-5f);
    mapper.mouseMoved({340, 230});
    frame();
    // The pointer went from x 300 to 340, hence 40 pixels of twist.
    EXPECT_NEAR(in().twistAngle(), 40 * mapper.twistDegreesPerPixel, 1e-3f); // right: counter-clockwise
    EXPECT_NEAR(in().meanFingerMovement().y, 0.f, 1e-4f);
    EXPECT_NEAR(in().pinchScale(), 1.f, 1e-5f);
    mapper.mouseButton(1, false);
    frame();
    frame();
    EXPECT_EQ(in().touchCount(), 0);
}

TEST_F(PointerGestureTest, ReleaseAllAndTouchesOff) {
    mapper.mouseButton(0, true);
    frame();
    mapper.releaseAll();
    frame();
    frame();
    EXPECT_EQ(in().touchCount(), 0);
    EXPECT_FALSE(in().mouseButton(0));

    mapper.synthesizeTouches = false;
    mapper.mouseButton(0, true);
    mapper.scrolled({0, 3});
    frame();
    EXPECT_EQ(in().touchCount(), 0);
    EXPECT_TRUE(in().mouseButton(0));
}

} // namespace
