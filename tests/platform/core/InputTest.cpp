/*
 * Feeds raw finger, key and mouse state into a standalone Input and checks what it derives from
 * it. Setters stage the state, beginFrame() turns it into the current frame by comparing it with
 * the previous one, and the getters are read after that. The order setter, beginFrame(), getter
 * therefore matters throughout.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(InputTest, TouchPhasesAndDeltasFollowTheFingers) {
    Input in;
    in.setFingers({{0, {100, 100}}});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    in.setFingers({{0, {110, 95}}});
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0).deltaPosition, Vector2(10, -5));
    EXPECT_EQ(in.meanFingerMovement(), Vector2(10, -5));
    // The fingers are not set again, so the last ones still count as held: same place gives
    // Stationary, not Ended.
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    in.setFingers({});
    in.beginFrame();
    // A lifted finger stays listed for one more frame so that its Ended phase can be seen.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.pinchScale(), 1.f);
    EXPECT_EQ(in.twistAngle(), 0.f);
}

TEST(InputTest, PinchAndTwistOfTwoFingers) {
    Input in;
    in.setFingers({{0, {100, 100}}, {1, {200, 100}}});
    in.beginFrame();
    // Spread doubles and the pair turns a quarter counter-clockwise about its first finger.
    in.setFingers({{0, {100, 100}}, {1, {100, 300}}});
    in.beginFrame();
    EXPECT_NEAR(in.pinchScale(), 2.f, 1e-5f);
    EXPECT_NEAR(in.twistAngle(), 90.f, 1e-3f);
    // Going back gives 100/200 = 0.5 and -90, so both are measured from the previous frame; from
    // the gesture's start they would be 1 and 0.
    in.setFingers({{0, {100, 100}}, {1, {200, 100}}});
    in.beginFrame();
    EXPECT_NEAR(in.pinchScale(), 0.5f, 1e-5f);
    EXPECT_NEAR(in.twistAngle(), -90.f, 1e-3f);
}

TEST(InputTest, KeysMouseAndAxes) {
    Input in;
    in.setKey(Key::D, true);
    in.setMousePosition({10, 10});
    in.beginFrame();
    EXPECT_TRUE(in.keyDown(Key::D));
    EXPECT_EQ(in.axis("Horizontal"), 1.f);
    in.setMouseButton(0, true);
    in.setMousePosition({15, 30});
    in.addScroll({0, 2});
    in.beginFrame();
    EXPECT_TRUE(in.key(Key::D));
    EXPECT_FALSE(in.keyDown(Key::D));
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_EQ(in.mouseDelta(), Vector2(5, 20));
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), 2.f);
    // The positive key comes first, so holding A gives -1.
    in.defineKeyAxis("CamRotY", Key::E, Key::A);
    in.setKey(Key::A, true);
    in.setKey(Key::D, false);
    in.beginFrame();
    EXPECT_TRUE(in.keyUp(Key::D));
    EXPECT_EQ(in.axis("CamRotY"), -1.f);
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), 0.f); // the wheel is per frame
    EXPECT_EQ(in.axis("NoSuchAxis"), 0.f);
}
