// The globe camera's modes: following a marker (plain, with its heading, smoothed), the first-person
// view on the device attitude, framing a box, and the render settings the modes switch. Markers are
// real map markers; fingers come from the scripted injector.
#include "ar/ARCamInterface.h"
#include "ar/VL_ARCtrl.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/KaltoGeoBounds.h"
#include "engine/geo/VL_Location.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/engine/CameraScene.h"
#include "tracks/KaltoUserMarkerDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using plat::Vector2;

// No marker below stands at this point, so a view that starts here has to move to reach one.
constexpr double kLat = 45.88, kLng = 6.89;

// The camera restores the view stored in the preferences when it starts. Without the resets, the
// view that one test leaves behind could become the starting view of the next.
struct Modes : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    Modes() { plat::Preferences::resetForTests(); }
    ~Modes() override { plat::Preferences::resetForTests(); }

    // The pointer is borrowed: tests do not delete it themselves, and the one that removes its
    // marker calls Delete() on it.
    static KaltoMarker* marker(float lat, float lng, float alt = 0.f) {
        return KaltoMapFeaturesService::Instance()->addMarker(nullptr, lat, lng, alt, 1.f, 1.f,
                                                              KaltoMarkerDisplayMode::FaceCamera, false);
    }
    // A view at a place, set after the camera's start and settled by two frames without fingers.
    static void place(vtest::CameraScene& s, double lat, double lng, float zoom = 50000.f) {
        // The camera's start runs in this frame and restores the stored view, which would
        // overwrite coordinates set any earlier.
        s.fingers.lift();
        s.earth->setCoords(VL_Location(static_cast<float>(lat), static_cast<float>(lng), 0.f));
        s.earth->setZoom(zoom);
        s.fingers.lift(2);
    }
    // How far the view centre is from the marker: latitude and shortest longitude difference.
    static Vector2 remaining(const vtest::CameraScene& s, const KaltoMarker& m) {
        // x is latitude and y longitude. The wrapped difference makes 179.5 to -179.5 one degree,
        // where plain subtraction would give 359.
        const VL_Location& l = *m.getLocation();
        return {static_cast<float>(l.lat - s.earth->getLat()),
                static_cast<float>(KaltoEarthCamera::longitudeDifference(s.earth->getLng(), l.lng))};
    }
};

// ---------------------------------------------------------------- Follow and FollowHeading

TEST_F(Modes, FollowPutsTheViewOnTheMarkerAtTwoThousandMetresInTheSameCall) {
    vtest::CameraScene s(h);
    place(s, kLat, kLng);
    KaltoMarker* m = marker(46.5f, 7.5f, 1200.f);
    // No frame runs between this call and the first checks, so the switch itself has to move the
    // view and bring the zoom from 50000 to 2000. The pivot's height is checked only after frames
    // have run.
    s.earth->switch2FollowMode(m);
    EXPECT_EQ(s.earth->getCurrentCameraMode(), KaltoCameraMode::Follow);
    EXPECT_EQ(s.earth->getFollowMarkerTarget(), m);
    EXPECT_NEAR(s.earth->getLat(), 46.5, 1e-4);
    EXPECT_NEAR(s.earth->getLng(), 7.5, 1e-4);
    EXPECT_FLOAT_EQ(s.earth->getZoom(), 2000.f);
    EXPECT_FALSE(s.earth->fpv);
    // The next frames keep it there, pivot at the marker's height.
    s.fingers.lift(2);
    EXPECT_NEAR(s.earth->getLat(), 46.5, 1e-4);
    EXPECT_FLOAT_EQ(s.earth->getRotationTargetAltitude(), 1200.f);
}

struct Gesture {
    const char* name;
    KaltoCameraMode mode;
    int kind; // 0 one-finger drag, 1 pinch, 2 two-finger tilt
    // What this measures depends on the kind: the sideways move of a drag, the change in finger
    // distance of a pinch (80 means from 100 to 180), or the vertical slide of a tilt.
    float pixels;
    bool endsFollowing;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const Gesture& g, std::ostream* os) {
    *os << g.name;
}

// Modes already derives from the test base class, so only the parameter interface is added;
// deriving from TestWithParam would bring in a second test base.
class FollowGesture : public Modes, public ::testing::WithParamInterface<Gesture> {};

TEST_P(FollowGesture, OnlyAOneFingerDragOfMoreThanFivePixelsEndsFollowing) {
    const Gesture& g = GetParam();
    vtest::CameraScene s(h);
    place(s, kLat, kLng);
    KaltoMarker* m = marker(45.9f, 6.9f);
    if (g.mode == KaltoCameraMode::Follow)
        s.earth->switch2FollowMode(m);
    else
        s.earth->switch2FollowHeadingMode(m);
    // Following runs for one frame with no finger down, so the gesture starts from a settled view
    // and its first touch counts as new.
    s.fingers.lift();
    const Vector2 c = s.screenCentre();
    if (g.kind == 0) {
        // The first frame only puts the finger down; the second moves it by the whole distance at
        // once, so the threshold is compared with one single step.
        s.fingers.frame({c});
        s.fingers.frame({c + Vector2(g.pixels, 0.f)});
    } else if (g.kind == 1) {
        s.fingers.pinch(c, 100.f, 100.f + g.pixels, 1);
    } else {
        s.fingers.slide(c, 150.f, {0.f, g.pixels}, 1);
    }
    // Ending clears the mode and the marker together; a gesture that does not end following must
    // leave both as they were.
    if (g.endsFollowing) {
        EXPECT_EQ(s.earth->getCurrentCameraMode(), KaltoCameraMode::Free);
        EXPECT_EQ(s.earth->getFollowMarkerTarget(), nullptr);
    } else {
        EXPECT_EQ(s.earth->getCurrentCameraMode(), g.mode);
        EXPECT_EQ(s.earth->getFollowMarkerTarget(), m);
    }
}

// Drags of 6 and 4 pixels lie on either side of the limit of five. The pinch and the tilt move
// much further than that, so it is the second finger, not a short distance, that lets following
// continue.
INSTANTIATE_TEST_SUITE_P(
    Fingers, FollowGesture,
    ::testing::Values(Gesture{"DragOfSix", KaltoCameraMode::Follow, 0, 6.f, true},
                      Gesture{"DragOfFour", KaltoCameraMode::Follow, 0, 4.f, false},
                      Gesture{"Pinch", KaltoCameraMode::Follow, 1, 80.f, false},
                      Gesture{"Tilt", KaltoCameraMode::Follow, 2, 60.f, false},
                      Gesture{"HeadingDragOfSix", KaltoCameraMode::FollowHeading, 0, 6.f, true},
                      Gesture{"HeadingPinch", KaltoCameraMode::FollowHeading, 1, 80.f, false},
                      Gesture{"HeadingTilt", KaltoCameraMode::FollowHeading, 2, 60.f, false}),
    [](const ::testing::TestParamInfo<Gesture>& i) { return std::string(i.param.name); });

TEST_F(Modes, FollowHeadingTurnsTheViewToTheMarkersHeadingEveryFrame) {
    vtest::CameraScene s(h);
    place(s, kLat, kLng);
    KaltoMarker* m = marker(45.9f, 6.9f);
    s.earth->switch2FollowHeadingMode(m);
    EXPECT_EQ(s.earth->getCurrentCameraMode(), KaltoCameraMode::FollowHeading);
    // The steps are large and go both ways, such as 35 to 170 and 300 to 12.5, so a smoothed turn
    // could not match after one frame. The last heading, 12.5, is the bearing that plain Follow
    // must keep below.
    for (float heading : {0.f, 35.f, 170.f, 300.f, 12.5f}) {
        m->setHeading(heading);
        s.fingers.lift();
        EXPECT_FLOAT_EQ(s.earth->getBearing(), heading);
    }
    // Plain Follow leaves the bearing alone.
    s.earth->switch2FollowMode(m);
    // Differs from the 12.5 of the loop's end, so a bearing that still followed the marker would
    // show.
    m->setHeading(90.f);
    s.fingers.lift();
    EXPECT_FLOAT_EQ(s.earth->getBearing(), 12.5f);
}

// Each case starts one degree from its marker, along latitude or along longitude but not both, so
// the same count of halvings fits them all.
struct Approach {
    const char* name;
    double startLat, startLng; // view centre; startLng may lie past +-180 (turns round the globe)
    float markerLat, markerLng;
    float eastward; // sign of the expected longitude move: +1 east, -1 west, 0 none
};

void PrintTo(const Approach& a, std::ostream* os) {
    *os << a.name;
}

class FollowDamping : public Modes, public ::testing::WithParamInterface<Approach> {};

TEST_P(FollowDamping, AHalfDampingHalvesTheWayAndClosesItOnceBelowAHundredthOfADegree) {
    const Approach& a = GetParam();
    vtest::CameraScene s(h);
    place(s, kLat, kLng);
    // The camera's own longitude is the unbounded one.
    s.earth->centerCamOnLatLng(a.startLat, a.startLng, false);
    // This call takes doubles and keeps a longitude such as 361, which the damping case after a
    // full turn depends on.
    KaltoMarker* m = marker(a.markerLat, a.markerLng);
    // The fields are set directly because switch2FollowMode puts the view on the marker within the
    // call, which would leave no distance to damp.
    s.earth->followMarkerTarget = m;
    s.earth->cameraMode = KaltoCameraMode::Follow;
    s.earth->markerFollowDamping = 0.5f;

    Vector2 before = remaining(s, *m);
    // A view that already stood on the marker would pass all the halving checks with zeros, so the
    // distance is required first.
    ASSERT_GT(std::abs(before.x) + std::abs(before.y), 0.5f);
    const double startAngle = s.earth->currentAngleX;
    // 1 degree halves to 1/128 in seven frames; the eighth closes the rest.
    for (int frame = 1; frame <= 7; ++frame) {
        s.fingers.lift();
        const Vector2 now = remaining(s, *m);
        EXPECT_NEAR(now.x, before.x * 0.5f, 2e-4) << "frame " << frame;
        EXPECT_NEAR(now.y, before.y * 0.5f, 2e-4) << "frame " << frame;
        // Shows that the view did not close the way too early: even the 0.0078 left after frame 7
        // is above this limit.
        EXPECT_GT(std::abs(now.x) + std::abs(now.y), 0.005f) << "frame " << frame;
        before = now;
    }
    // The rest of 0.0078 is now below a hundredth of a degree, so this frame goes all the way
    // instead of halving.
    s.fingers.lift();
    EXPECT_NEAR(s.earth->getLat(), m->getLocation()->lat, 2e-5);
    // Longitude is compared through the wrapped difference, because the camera's own value may be
    // a whole turn away from the marker's: 362 against 2.
    EXPECT_NEAR(remaining(s, *m).y, 0.f, 2e-5);
    // The short way round: the camera never swept a whole turn.
    const double moved = s.earth->currentAngleX - startAngle;
    // The right way is one degree at most, while going the long way round would be 359. The margin
    // of 0.1 only allows for rounding.
    EXPECT_LT(std::abs(moved), 1.1);
    if (a.eastward != 0.f) {
        EXPECT_GT(moved * a.eastward, 0.0);
    }
    // One more frame must keep the view on the marker rather than overshoot or start a new
    // approach.
    s.fingers.lift();
    EXPECT_NEAR(remaining(s, *m).x, 0.f, 2e-5);
}

// Plain subtraction gives -359 for the eastward crossing and for 361 to 2, and 359 for the
// westward crossing. Wrapped, these are +1, +1 and -1, the signs in the last column.
INSTANTIATE_TEST_SUITE_P(
    Markers, FollowDamping,
    ::testing::Values(Approach{"OneDegreeNorth", 45.0, 6.0, 46.f, 6.f, 0.f},
                      Approach{"OneDegreeSouth", 45.0, 6.0, 44.f, 6.f, 0.f},
                      Approach{"AcrossTheAntimeridianEastward", 10.0, 179.5, 10.f, -179.5f, 1.f},
                      Approach{"AcrossTheAntimeridianWestward", 10.0, -179.5, 10.f, 179.5f, -1.f},
                      Approach{"AfterATurnRoundTheGlobe", 10.0, 361.0, 10.f, 2.f, 1.f}),
    [](const ::testing::TestParamInfo<Approach>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- DampedFollow

TEST_F(Modes, DampedFollowKeepsBoundedHistoriesOfTheMarkersOwnRecord) {
    vtest::CameraScene s(h);
    place(s, kLat, kLng);
    KaltoMarker* m = marker(45.9f, 6.9f, 800.f);
    // Both maximums are 10 and the loop runs 11 frames, so one record more arrives than a history
    // may hold and the oldest has to go.
    s.earth->switch2DampedFollow(m, 10, 10, true);
    EXPECT_EQ(s.earth->getCurrentCameraMode(), KaltoCameraMode::DampedFollow);
    EXPECT_FLOAT_EQ(s.earth->getZoom(), 2000.f);
    for (int frame = 0; frame < 11; ++frame) {
        // The marker moves and turns; the view centre is on it, unsmoothed.
        m->setCoords(45.9f + 0.001f * static_cast<float>(frame), 6.9f, 800.f, false);
        m->setHeading(10.f * static_cast<float>(frame));
        s.fingers.lift();
        EXPECT_NEAR(s.earth->getLat(), m->getLocation()->lat, 2e-5) << "frame " << frame;
        EXPECT_NEAR(s.earth->getLng(), 6.9, 2e-5);
        EXPECT_NEAR(s.earth->getBearing(), m->getHeading(), 1e-3);
        EXPECT_FLOAT_EQ(s.earth->getRotationTargetAltitude(), 800.f);
    }
    EXPECT_EQ(s.earth->locationHistoryForDamping.size(), 10u);
    EXPECT_EQ(s.earth->bearingHistoryForDamping.size(), 10u);
    // Shared records, not copies.
    EXPECT_EQ(s.earth->bearingHistoryForDamping.back(), m->getLocation());
    EXPECT_EQ(s.earth->locationHistoryForDamping.front(), m->getLocation());
}

TEST_F(Modes, ALoweredMaximumShrinksAHistoryByNoMoreThanItGrows) {
    vtest::CameraScene s(h);
    place(s, kLat, kLng);
    KaltoMarker* first = marker(45.9f, 6.9f);
    s.earth->switch2DampedFollow(first, 20, 20, true);
    // Each frame adds one record, so 15 frames stay below the maximum of 20 and nothing is dropped
    // yet.
    s.fingers.lift(15);
    ASSERT_EQ(s.earth->bearingHistoryForDamping.size(), 15u);

    // A new follow starts a new position history; the bearing history carries over.
    KaltoMarker* second = marker(45.95f, 6.95f);
    // The maximum falls from 20 to 5 while the bearing history still holds 15 records, and damped
    // rotation is switched off.
    s.earth->switch2DampedFollow(second, 5, 5, false);
    EXPECT_TRUE(s.earth->locationHistoryForDamping.empty());
    EXPECT_EQ(s.earth->bearingHistoryForDamping.size(), 15u);
    s.fingers.lift(3);
    // Each frame adds one record and drops one, so the size stays at 15 although the maximum is 5.
    // The new position history started empty and simply grows to 3.
    EXPECT_EQ(s.earth->bearingHistoryForDamping.size(), 15u);
    EXPECT_EQ(s.earth->locationHistoryForDamping.size(), 3u);
    // New records go to the back: the second marker is there already, while the first marker's
    // records are still at the front.
    EXPECT_EQ(s.earth->bearingHistoryForDamping.back(), second->getLocation());
    EXPECT_EQ(s.earth->bearingHistoryForDamping.front(), first->getLocation());
    // Without damped rotation the bearing stays.
    second->setHeading(45.f);
    s.fingers.lift();
    EXPECT_FLOAT_EQ(s.earth->getBearing(), 0.f);
}

TEST_F(Modes, AMarkerDestroyedWhileFollowedStopsTheStepsAndKeepsTheMode) {
    vtest::CameraScene s(h);
    place(s, kLat, kLng);
    KaltoMarker* m = marker(45.9f, 6.9f);
    s.earth->switch2DampedFollow(m, 10, 10, true);
    s.fingers.lift(4);
    // The record is held by its own shared pointer before the deletion, because the marker must
    // not be used afterwards, while the history still has to be compared with it.
    const std::shared_ptr<VL_Location> record = m->getLocation();
    m->Delete();
    // Without a target these frames add nothing, so the four records of the earlier frames remain
    // and the last is still the deleted marker's.
    s.fingers.lift(3);
    EXPECT_EQ(s.earth->getFollowMarkerTarget(), nullptr);
    EXPECT_EQ(s.earth->getCurrentCameraMode(), KaltoCameraMode::DampedFollow);
    EXPECT_EQ(s.earth->locationHistoryForDamping.size(), 4u);
    EXPECT_EQ(s.earth->bearingHistoryForDamping.back(), record);

    // Switches with an absent marker keep the target and the mode; FollowHeading still sets its mode.
    s.earth->switch2FollowMode(nullptr);
    // The maximums of 1 must not be taken over either: a call without a marker returns with the
    // old value of 10 in place.
    s.earth->switch2DampedFollow(nullptr, 1, 1, true);
    EXPECT_EQ(s.earth->getCurrentCameraMode(), KaltoCameraMode::DampedFollow);
    EXPECT_EQ(s.earth->locationHistoryMaxValues, 10);
    s.earth->switch2FollowHeadingMode(nullptr);
    EXPECT_EQ(s.earth->getCurrentCameraMode(), KaltoCameraMode::FollowHeading);
    s.fingers.lift(2);
    EXPECT_EQ(s.earth->getCurrentCameraMode(), KaltoCameraMode::FollowHeading);
}

// ---------------------------------------------------------------- first person

// A device camera whose attitude is its object's local rotation.
struct StillCamera : ARCamInterface {
    // Differs from the projection the globe camera computes for itself, so the tests can tell
    // which one is in use.
    plat::Matrix4x4 projection = glm::perspective(0.9f, 0.75f, 0.5f, 5000.f);
    std::shared_ptr<plat::Texture> getCameraTexture() override { return nullptr; }
    float getCameraVerticalFov() override { return 51.5f; }
    plat::Matrix4x4 getProjectionMatrix() override { return projection; }
    float getAspectRatio() override { return 0.75f; }
};

// The base class is built before these members, so the scene harness exists when the camera scene
// takes it, and the scene in turn exists before the AR objects are created.
struct FirstPerson : Modes {
    vtest::CameraScene s{h};
    VL_ARCtrl* ar = plat::SceneObject::create("AR")->addComponent<VL_ARCtrl>();
    StillCamera* device = plat::SceneObject::create("DeviceCamera")->addComponent<StillCamera>();
    KaltoMarker* user = nullptr;

    FirstPerson() {
        // Connected before the first frame, so that the AR view has an attitude to give from the
        // start.
        ar->retainedArcam = device;
        place(s, kLat, kLng);
        user = marker(45.9f, 6.9f, 1500.f);
        KaltoUserMarkerDisplay::Instance()->marker = user;
    }
    plat::Quaternion pivotRotation() const { return s.earth->getRotationTargetTransform()->localRotation(); }
    // The dot product is the cosine of half the angle: 0.7071 gives 90 degrees. A quaternion and
    // its negative are the same rotation, hence the absolute value, and the cap at 1 keeps a
    // rounding error from making acos return NaN.
    static float angleBetween(const plat::Quaternion& a, const plat::Quaternion& b) {
        return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))));
    }
};

TEST_F(FirstPerson, WithoutAMarkerNothingChanges) {
    // Unlike FollowHeading, this switch changes nothing when the marker is absent: the zoom and
    // its minimum of 50 stay as well.
    s.earth->switch2FirstPersonView(nullptr);
    EXPECT_EQ(s.earth->getCurrentCameraMode(), KaltoCameraMode::Free);
    EXPECT_FALSE(s.earth->fpv);
    EXPECT_FLOAT_EQ(s.earth->getZoom(), 50000.f);
    EXPECT_FLOAT_EQ(s.earth->minZoomDistance, 50.f);
}

TEST_F(FirstPerson, EnteringFollowsTheDeviceMarkerFromItsOwnPlace) {
    s.earth->switch2FirstPersonView(user);
    EXPECT_TRUE(s.earth->fpv);
    EXPECT_EQ(s.earth->getCurrentCameraMode(), KaltoCameraMode::DampedFollow);
    EXPECT_EQ(s.earth->getFollowMarkerTarget(), user);
    // The minimum falls from 50 to 0 together with the zoom; the check after the frame shows that
    // the zoom limit does not push the camera out again.
    EXPECT_FLOAT_EQ(s.earth->getZoom(), 0.f);
    EXPECT_FLOAT_EQ(s.earth->minZoomDistance, 0.f);
    EXPECT_FALSE(s.earth->limitRotation);
    EXPECT_FLOAT_EQ(s.earth->getRotationTargetAltitude(), 1500.f);
    // A history of one record means that the position follows the marker without smoothing.
    // Rotation damping is off because the device attitude turns the view.
    EXPECT_EQ(s.earth->locationHistoryMaxValues, 1);
    EXPECT_FALSE(s.earth->dampRotation);
    s.fingers.lift();
    EXPECT_FLOAT_EQ(s.earth->getZoom(), 0.f);
    EXPECT_TRUE(h.world().input().gyroEnabled());
}

TEST_F(FirstPerson, EveryOtherSwitchLeavesIt) {
    KaltoMarker* other = marker(45.f, 6.f);
    using Switch = void (*)(KaltoEarthCamera&, KaltoMarker*);
    // The lambdas capture nothing, so they convert to plain function pointers. The last one passes
    // no marker: such a call keeps the target and the mode, yet it must still leave first person.
    const Switch switches[] = {
        [](KaltoEarthCamera& c, KaltoMarker*) { c.switch2FreeMode(); },
        [](KaltoEarthCamera& c, KaltoMarker* m) { c.switch2FollowMode(m); },
        [](KaltoEarthCamera& c, KaltoMarker* m) { c.switch2FollowHeadingMode(m); },
        [](KaltoEarthCamera& c, KaltoMarker* m) { c.switch2DampedFollow(m, 5, 5, true); },
        [](KaltoEarthCamera& c, KaltoMarker*) { c.switch2FollowMode(nullptr); },
    };
    for (const Switch sw : switches) {
        // Entered anew for every switch; the assertion makes sure that the false below comes from
        // the switch under test and not from the one before.
        s.earth->switch2FirstPersonView(user);
        ASSERT_TRUE(s.earth->fpv);
        sw(*s.earth, other);
        EXPECT_FALSE(s.earth->fpv);
    }
    // The last switch had no marker, so the view is brought to Free mode explicitly before the
    // restored limits are read.
    s.earth->switch2FreeMode();
    EXPECT_FLOAT_EQ(s.earth->minZoomDistance, 50.f);
    EXPECT_TRUE(s.earth->limitRotation);
    // On the map the camera itself is turned 90 degrees about x. In first person that turn is
    // taken away, so leaving has to put it back.
    EXPECT_LT(angleBetween(s.camera->transform().localRotation(), plat::angleAxis(90.f, {1.f, 0.f, 0.f})),
              1e-3f);
}

TEST_F(FirstPerson, TheCompassCorrectionIsTakenOnceOnEntry) {
    // Headings above 180 are stored as the equal negative turn: 200 - 360 = -160. The 90 further
    // down is kept as it is.
    h.world().input().setCompassTrueHeading(200.f);
    s.earth->switch2FirstPersonView(user);
    s.fingers.lift();
    EXPECT_FLOAT_EQ(s.earth->orientationCorrection, -160.f);
    // A later heading does not change it while the view stays open.
    h.world().input().setCompassTrueHeading(90.f);
    // Calling the switch again while the view is open does not count as a new entry, so the 90 is
    // ignored until the view has been left.
    s.earth->switch2FirstPersonView(user);
    s.fingers.lift(2);
    EXPECT_FLOAT_EQ(s.earth->orientationCorrection, -160.f);
    // Leaving and coming back takes a new one.
    s.earth->switch2FreeMode();
    s.fingers.lift();
    s.earth->switch2FirstPersonView(user);
    s.fingers.lift();
    EXPECT_FLOAT_EQ(s.earth->orientationCorrection, 90.f);
}

TEST_F(FirstPerson, TheAttitudeAndTheShiftsTurnThePivotInTheEngineOrder) {
    // The correction enters the yaw only, on top of the attitude's 40 and the horizontal shift of
    // 7. The vertical shift is taken off the pitch.
    h.world().input().setCompassTrueHeading(30.f);
    ar->verticalCamShift = 4.f;
    ar->horizontalCamShift = 7.f;
    const plat::Vector3 attitude{20.f, 40.f, 10.f};
    device->transform().setLocalRotation(plat::euler(attitude));
    s.earth->switch2FirstPersonView(user);
    s.fingers.lift();
    // z first, then x, then y: pitch 20 - 4, yaw 40 + 7 + 30, roll 10.
    const plat::Quaternion expected = plat::angleAxis(77.f, {0.f, 1.f, 0.f}) *
                                      plat::angleAxis(16.f, {1.f, 0.f, 0.f}) *
                                      plat::angleAxis(10.f, {0.f, 0.f, 1.f});
    EXPECT_LT(angleBetween(pivotRotation(), expected), 0.01f);
    // The whole attitude sits on the pivot; a camera that kept a turn of its own would add it a
    // second time.
    EXPECT_LT(angleBetween(s.camera->transform().localRotation(), plat::identityQuat()), 1e-3f);
}

TEST_F(FirstPerson, ToggleGyroRotationFreezesAndTwiceReturnsToTheLiveAttitude) {
    s.earth->switch2FirstPersonView(user);
    device->transform().setLocalRotation(plat::euler({10.f, 20.f, 0.f}));
    s.fingers.lift();
    // Taken after a frame, so it holds the attitude that was applied, which the frozen view must
    // keep while the device turns on.
    const plat::Quaternion frozen = pivotRotation();
    s.earth->toggleGyroRotation();
    EXPECT_FALSE(s.earth->gyroRotationEnabled);
    device->transform().setLocalRotation(plat::euler({50.f, 80.f, 0.f}));
    s.fingers.lift(2);
    EXPECT_LT(angleBetween(pivotRotation(), frozen), 0.01f);
    s.earth->toggleGyroRotation();
    EXPECT_TRUE(s.earth->gyroRotationEnabled);
    s.fingers.lift();
    // The view takes up the device's present attitude, not the frozen one plus later turns. No
    // shift or compass heading is set here, so the pivot equals the bare attitude.
    EXPECT_LT(angleBetween(pivotRotation(), plat::euler({50.f, 80.f, 0.f})), 0.01f);
}

TEST_F(FirstPerson, TheProjectionIsTheDeviceCamerasOnlyWhileTheViewIsOpen) {
    s.earth->switch2FirstPersonView(user);
    // The first-person view of the globe camera and the AR view's own flag are separate; the
    // device projection depends on this flag as well.
    ar->enableFirstPerson = true;
    s.fingers.lift();
    h.world().dispatchPreRender(*s.camera);
    EXPECT_EQ(s.camera->projectionMatrix(), device->projection);
    ar->enableFirstPerson = false;
    // No frame is run here, only the step before rendering, so that step alone must drop the
    // override once the flag is off.
    h.world().dispatchPreRender(*s.camera);
    EXPECT_NE(s.camera->projectionMatrix(), device->projection);
    EXPECT_FALSE(s.camera->hasProjectionOverride());
}

// ---------------------------------------------------------------- framing

struct Framing {
    const char* name;
    float north, west, south, east;
    float minZoom;
    float zoom;
    // The expected heights reach millions, where neighbouring floats lie up to half a metre apart,
    // so each case carries its own margin.
    float tolerance;
};

void PrintTo(const Framing& f, std::ostream* os) {
    *os << f.name;
}

class FrameBounds : public Modes, public ::testing::WithParamInterface<Framing> {};

TEST_P(FrameBounds, TheWiderTheBoxTheHigherTheCamera) {
    const Framing& f = GetParam();
    vtest::CameraScene s(h);
    place(s, kLat, kLng);
    // Tilt, bearing and pivot height all start away from zero, so the checks can tell that framing
    // resets the tilt alone and leaves the other two.
    s.earth->setBearing(30.f);
    s.earth->setCameraXRotation(-40.f);
    s.earth->setRotationTargetAltitude(900.f);
    s.earth->minZoomDistance = f.minZoom;
    const KaltoGeoBounds box(std::make_shared<VL_Location>(f.north, f.west, 0.f),
                             std::make_shared<VL_Location>(f.south, f.east, 0.f), 0.f, 0.f);
    s.earth->zoomOnGeoBounds(box);
    // The height runs in a straight line from the minimum zoom plus 1000 up to 8000000, by three
    // times the box's span over 180. One degree gives 1050 + 7998950 / 60, about 134366.
    EXPECT_NEAR(s.earth->getZoom(), f.zoom, f.tolerance);
    EXPECT_FLOAT_EQ(s.earth->getTilt(), 0.f);
    EXPECT_FLOAT_EQ(s.earth->getBearing(), 30.f);
    EXPECT_FLOAT_EQ(s.earth->getRotationTargetAltitude(), 900.f);
    EXPECT_NEAR(s.earth->getLat(), (f.north + f.south) / 2.f, 1e-3);
    EXPECT_NEAR(s.earth->getLng(), (f.west + f.east) / 2.f, 1e-3);
}

// The first box is 0.3 degrees high and 0.5 wide and must use the 0.5, giving about 67708; with
// 0.3 it would be about 41045. Sixty degrees just reach the top, 3 * 60 / 180 = 1, and ninety
// would give 1.5, so that case shows the height is capped.
INSTANTIATE_TEST_SUITE_P(
    Boxes, FrameBounds,
    ::testing::Values(
        // (50 + 1000) + (8e6 - 1050) * 0.5 * 3 / 180
        Framing{"HalfByThreeTenths", 46.f, 6.f, 45.7f, 6.5f, 50.f, 1050.f + 7998950.f * 0.5f * 3.f / 180.f,
                2.f},
        Framing{"OneDegree", 46.f, 6.f, 45.f, 7.f, 50.f, 1050.f + 7998950.f / 60.f, 5.f},
        Framing{"OneDegreeNoMinimum", 46.f, 6.f, 45.f, 7.f, 0.f, 1000.f + 7999000.f / 60.f, 5.f},
        Framing{"SixtyDegrees", 60.f, -30.f, 0.f, 30.f, 50.f, 8000000.f, 1.f},
        Framing{"NinetyDegrees", 70.f, -45.f, -20.f, 45.f, 50.f, 8000000.f, 1.f}),
    [](const ::testing::TestParamInfo<Framing>& i) { return std::string(i.param.name); });

TEST_F(Modes, ResetZoomShowsTheWholeGlobe) {
    vtest::CameraScene s(h);
    place(s, kLat, kLng);
    s.earth->resetZoom();
    // The same height at which framing stops for boxes of sixty degrees and more.
    EXPECT_FLOAT_EQ(s.earth->getZoom(), 8000000.f);
}

// ---------------------------------------------------------------- render settings

TEST_F(Modes, AspectFieldOfViewAndProjectionAreSetAndReset) {
    vtest::CameraScene s(h);
    s.fingers.lift();
    // Read before any override, as the value that resetAspect has to bring back.
    const float screenAspect = s.camera->aspect();
    s.earth->setAspectRatio(2.f);
    EXPECT_FLOAT_EQ(s.camera->aspect(), 2.f);
    s.earth->resetAspect();
    EXPECT_FALSE(s.camera->hasAspectOverride());
    EXPECT_FLOAT_EQ(s.camera->aspect(), screenAspect);
    h.world().screen().width = 800;
    h.world().screen().height = 400;
    // Unlike resetAspect, which removes the override, this sets one from the current screen size:
    // 800 / 400 = 2.
    s.earth->resetCameraAspectRatio();
    EXPECT_TRUE(s.camera->hasAspectOverride());
    EXPECT_FLOAT_EQ(s.camera->aspect(), 2.f);
    s.earth->setCameraFov(35.f);
    EXPECT_FLOAT_EQ(s.camera->fieldOfView(), 35.f);
    const plat::Matrix4x4 p = glm::perspective(0.5f, 1.2f, 1.f, 100.f);
    s.earth->setProjectionMatrix(p);
    EXPECT_EQ(s.camera->projectionMatrix(), p);
    s.earth->resetProjectionMatrix();
    EXPECT_FALSE(s.camera->hasProjectionOverride());
}

} // namespace
