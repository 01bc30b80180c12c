// The globe camera driven the way a user drives it: scripted fingers, the mouse and the wheel, in
// a scene with the floating origin, loaded terrain where a test needs it and the stored
// preferences in a temporary data folder.
#include "engine/camera/KaltoEarthCamera.h"

#include "engine/camera/KaltoKeepCameraNearOrigin.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoTransformd.h"
#include "engine/core/KaltoVector3dHelper.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/geo/KaltoWGS84Ellipsoid.h"
#include "engine/geo/VL_Location.h"
#include "engine/tiles/KaltoTerrainRayCast.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/storage/Files.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/engine/CameraScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace {

using plat::Vector2;
using vtest::CameraScene;

// Each test starts from an empty preference store in its own data folder.
struct Camera : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    Camera() { plat::Preferences::resetForTests(); }
    ~Camera() override { plat::Preferences::resetForTests(); }
};

// A view low over the Mont Blanc massif.
constexpr double kLat = 45.88, kLng = 6.89;

// Places the camera at once and lets a frame settle it (surface clip, floating origin).
void placeView(CameraScene& s, double lat, double lng, float zoom) {
    s.earth->setCoords(VL_Location(static_cast<float>(lat), static_cast<float>(lng), 0.f));
    s.earth->setZoom(zoom);
    s.fingers.lift(2);
}

// Engine position relative to the globe centre: unchanged by floating-origin shifts.
Vector3d fromCentre(const CameraScene& s, const plat::Vector3& engine) {
    return KaltoVector3dHelper::toDoubleVector(engine) - s.config->globePosition;
}

double geocentricOf(double geodeticLat) {
    return KaltoCoordinatesConverter::geodeticToGeocentricLat(geodeticLat);
}

// Angle in degrees between two directions.
double angleBetween(const plat::Vector3& a, const plat::Vector3& b) {
    return std::acos(
               std::clamp(static_cast<double>(glm::dot(glm::normalize(a), glm::normalize(b))), -1.0, 1.0)) *
           57.29577951308232;
}

TEST_F(Camera, FirstStartLooksAtTheDefaultPlaceFromTheDefaultHeight) {
    CameraScene s(h);
    h.step(3);
    EXPECT_DOUBLE_EQ(s.earth->currentAngleY, 46.0);
    EXPECT_DOUBLE_EQ(s.earth->currentAngleX, 2.5);
    EXPECT_NEAR(s.earth->getLat(), 46.19, 0.01);
    EXPECT_FLOAT_EQ(s.earth->getLng(), 2.5f);
    EXPECT_FLOAT_EQ(s.earth->getZoom(), 5500000.f);
    // The screen centre looks at the view centre, and the floating origin keeps the camera home.
    const auto under = s.ellipsoidUnder(s.screenCentre());
    ASSERT_TRUE(under);
    const Vector2 ll = s.latLngOf(*under);
    EXPECT_NEAR(ll.x, s.earth->getLat(), 1e-3);
    EXPECT_NEAR(ll.y, 2.5, 1e-3);
    EXPECT_LT(glm::length(s.camera->transform().position()), 1000.f);
    EXPECT_EQ(s.camera->clearFlags(), plat::CameraClearFlags::DepthOnly);
}

// ---------------------------------------------------------------- stored position

struct Restore {
    const char* name;
    float lat, lng, zoom; // NaN: not stored ... see `stored`
    bool storeLat, storeLng, storeZoom;
    double expectLat, expectLng; // geocentric
    float expectZoom;
};

void PrintTo(const Restore& r, std::ostream* os) {
    *os << r.name;
}

class CameraRestore : public Camera, public ::testing::WithParamInterface<Restore> {};

TEST_P(CameraRestore, StartRestoresTheLastViewOrTheDefaults) {
    const Restore& r = GetParam();
    if (r.storeLat) plat::Preferences::setFloat("LastLat", r.lat);
    if (r.storeLng) plat::Preferences::setFloat("LastLng", r.lng);
    if (r.storeZoom) plat::Preferences::setFloat("LastZoom", r.zoom);
    CameraScene s(h);
    h.step();
    EXPECT_NEAR(s.earth->currentAngleY, r.expectLat, 1e-5);
    EXPECT_NEAR(s.earth->currentAngleX, r.expectLng, 1e-5);
    EXPECT_FLOAT_EQ(s.earth->getZoom(), r.expectZoom);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Preferences, CameraRestore,
    ::testing::Values(
        Restore{"Nothing", 0, 0, 0, false, false, false, 46, 2.5, 5500000},
        Restore{"AllThree", 60, -120, 20000, true, true, true, 60, -120, 20000},
        Restore{"LowZoomIsRaised", 10, 20, 100, true, true, true, 10, 20, 9000},
        Restore{"NaNZoom", 10, 20, kNaN, true, true, true, 10, 20, 5500000},
        Restore{"NaNLatitudeDropsBoth", kNaN, 20, 30000, true, true, true, 46, 2.5, 30000},
        Restore{"InfiniteLongitudeDropsBoth", 10, kInf, 30000, true, true, true, 46, 2.5, 30000},
        Restore{"OnlyZoom", 0, 0, 12000, false, false, true, 46, 2.5, 12000},
        Restore{"InfiniteZoom", 10, 20, kInf, true, true, true, 10, 20, 5500000},
        Restore{"MinusInfiniteZoom", 10, 20, -kInf, true, true, true, 10, 20, 5500000},
        Restore{"InfiniteLatitudeDropsBoth", -kInf, 20, 30000, true, true, true, 46, 2.5, 30000}),
    [](const ::testing::TestParamInfo<Restore>& i) { return std::string(i.param.name); });

TEST_F(Camera, TheLastViewComesBackThroughThePreferencesFile) {
    {
        vtest::SceneHarness first;
        plat::Preferences::attachTo(first.world());
        CameraScene s(first);
        first.step();
        placeView(s, 45.8, 6.87, 12345.f);
        s.earth->setBearing(30); // not stored
        first.step();
        // Frames keep the values in memory only.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "prefs.json"));
        first.world().quit(); // quitting flushes the store
        plat::Preferences::detach();
    }
    ASSERT_TRUE(std::filesystem::exists(folder.path() / "prefs.json"));
    plat::Preferences::resetForTests(); // forget the memory: the next start reads the file

    vtest::SceneHarness second;
    CameraScene s(second);
    second.step();
    EXPECT_NEAR(s.earth->getLat(), 45.8, 2.5e-5);
    EXPECT_NEAR(s.earth->getLng(), 6.87, 1e-5);
    EXPECT_FLOAT_EQ(s.earth->getZoom(), 12345.f);
    EXPECT_FLOAT_EQ(s.earth->getBearing(), 0.f);
    // "LastLat" holds the geocentric angle.
    EXPECT_NEAR(plat::Preferences::getFloat("LastLat"), geocentricOf(45.8), 1e-5);
}

TEST_F(Camera, NonFiniteTextInThePreferencesFileGivesTheDefaultViewAndIsNotSavedBack) {
    // Texts a damaged or hand-edited file may hold; each reads as a float that is no place.
    for (const char* text : {"inf", "-inf", "nan", "-nan"}) {
        SCOPED_TRACE(text);
        const std::string doc = std::string(R"({"LastLat": {"float": ")") + text +
                                R"("}, "LastLng": {"float": "6.5"}, "LastZoom": {"float": ")" + text +
                                R"("}})";
        ASSERT_THAT(plat::writeFileAtomic(folder.path() / "prefs.json", doc), vtest::IsOk());
        plat::Preferences::resetForTests();
        vtest::SceneHarness run;
        CameraScene s(run);
        run.step(3);
        EXPECT_DOUBLE_EQ(s.earth->currentAngleY, 46.0);
        EXPECT_DOUBLE_EQ(s.earth->currentAngleX, 2.5);
        EXPECT_FLOAT_EQ(s.earth->getZoom(), 5500000.f);
        ASSERT_THAT(plat::Preferences::save(), vtest::IsOk());
        plat::Preferences::resetForTests();
        EXPECT_FLOAT_EQ(plat::Preferences::getFloat("LastZoom"), 5500000.f);
        EXPECT_TRUE(std::isfinite(plat::Preferences::getFloat("LastLat")));
        EXPECT_FLOAT_EQ(plat::Preferences::getFloat("LastLng"), 2.5f);
    }
}

TEST_F(Camera, AViewThatWentNonFiniteKeepsTheLastSoundOneStored) {
    CameraScene s(h);
    h.step();
    placeView(s, 45.8, 6.87, 12345.f);
    h.step();
    ASSERT_FLOAT_EQ(plat::Preferences::getFloat("LastZoom"), 12345.f);
    s.earth->setZoom(kInf);
    h.step(2);
    EXPECT_FLOAT_EQ(plat::Preferences::getFloat("LastZoom"), 12345.f);
    EXPECT_NEAR(plat::Preferences::getFloat("LastLng"), 6.87, 1e-5);
}

// ---------------------------------------------------------------- placing and reading

TEST_F(Camera, PlacingAndReadingTheView) {
    CameraScene s(h);
    h.step();
    s.earth->setCoords(VL_Location(45.8f, 6.1f, 0.f));
    EXPECT_NEAR(s.earth->getLat(), 45.8, 2.5e-5);
    EXPECT_NEAR(s.earth->getLng(), 6.1, 1e-6);

    // At or beyond 86 degrees geocentric only the longitude moves.
    const double latBefore = s.earth->currentAngleY;
    s.earth->setCoords(VL_Location(89.f, 10.f, 0.f));
    EXPECT_DOUBLE_EQ(s.earth->currentAngleY, latBefore);
    EXPECT_NEAR(s.earth->getLng(), 10.0, 1e-6);

    s.earth->setRotationTargetAltitude(1234.f);
    s.earth->setZoom(20000.f);
    h.step();
    EXPECT_FLOAT_EQ(s.earth->getRotationTargetAltitude(), 1234.f);
    EXPECT_FLOAT_EQ(s.earth->getZoom(), 20000.f);
    const auto target = s.earth->getCameraTargetLocation();
    EXPECT_NEAR(target->lat, 45.8, 2.5e-5);
    EXPECT_NEAR(target->lng, 10.0, 1e-5);
    EXPECT_FLOAT_EQ(target->altitude, 1234.f);
    EXPECT_EQ(target->dateTime, plat::DateTime());
    EXPECT_EQ(s.earth->getRotationTargetWorldPos(), s.earth->getRotationTargetTransform()->position());

    // A point of the ellipsoid on the view's meridian (latitudes are measured in that plane) reads
    // back as its own place.
    const Vector3d p = s.enginePosition(45.5, 10, 0);
    double lat = 0, lng = 0;
    s.earth->computeLatLngAtCoords(p, lat, lng);
    EXPECT_NEAR(lat, geocentricOf(45.5), 1e-4);
    EXPECT_NEAR(lng, 10, 1e-6);
    const auto at = s.earth->computeLocationAtCoords(p);
    EXPECT_NEAR(at->lat, 45.5, 1e-4);
    EXPECT_NEAR(at->lng, 10, 1e-5);
    EXPECT_NEAR(at->altitude, 0.0, 0.01);

    // Off the view's meridian the picked place is still exact (a double-tap waypoint lands where
    // the finger was, not kilometres north or south of it).
    for (double dLng : {1.0, 2.75, -4.0}) {
        const auto off = s.earth->computeLocationAtCoords(s.enginePosition(45.5, 10 + dLng, 500));
        EXPECT_NEAR(off->lat, 45.5, 1e-4) << dLng;
        EXPECT_NEAR(off->lng, 10 + dLng, 1e-4) << dLng;
        EXPECT_NEAR(off->altitude, 500.0, 0.05) << dLng;
    }
}

TEST_F(Camera, BearingTurnsTheTopOfTheScreenAndTiltLooksTowardIt) {
    CameraScene s(h);
    h.step();
    placeView(s, kLat, kLng, 1000.f);
    KaltoTransformd* t = s.earth->ellipsoidTargetTransformd.get();
    const plat::Vector3 east = KaltoVector3dHelper::toFloatVector(t->right());
    const plat::Vector3 north = KaltoVector3dHelper::toFloatVector(t->forward());
    const plat::Vector3 up = KaltoVector3dHelper::toFloatVector(t->up());
    EXPECT_LT(angleBetween(s.camera->transform().up(), north), 0.01);

    s.earth->setBearing(90);
    EXPECT_FLOAT_EQ(s.earth->getBearing(), 90.f);
    EXPECT_LT(angleBetween(s.camera->transform().up(), east), 0.01);
    const plat::Quaternion once = s.earth->getRotationTargetTransform()->rotation();
    s.earth->setBearing(90); // already there: no second turn
    EXPECT_LT(angleBetween(s.earth->getRotationTargetTransform()->rotation() * plat::vec::forward,
                           once * plat::vec::forward),
              1e-3);

    // Tilted by 45 degrees, the camera looks obliquely toward the bearing (east).
    s.earth->setCameraXRotation(-45);
    EXPECT_FLOAT_EQ(s.earth->getTilt(), -45.f);
    const plat::Vector3 look = s.camera->transform().forward();
    EXPECT_NEAR(angleBetween(look, -up), 45.0, 0.01);
    EXPECT_GT(glm::dot(look, east), 0.7f);
    s.fingers.lift(3);
    EXPECT_FLOAT_EQ(s.earth->getTilt(), -45.f); // near the ground the tilt is allowed

    // High up no tilt is allowed: the next frame levels the view.
    s.earth->setZoom(500000.f);
    s.fingers.lift();
    EXPECT_NEAR(s.earth->getTilt(), 0.f, 1e-3);
    EXPECT_LT(angleBetween(s.camera->transform().forward(), -up), 0.01);

    s.earth->setCameraXRotation(-30);
    s.earth->headNorth();
    EXPECT_FLOAT_EQ(s.earth->getBearing(), 0.f);
    EXPECT_EQ(s.earth->fingerCount, 0);
}

TEST_F(Camera, ClipPlanesAndPickingDistanceFollowTheHeight) {
    CameraScene s(h);
    h.step();
    struct Case {
        float zoom, nearPlane, farPlane, picking;
    };
    for (const Case& c :
         {Case{1000, 20, 500000 + 10500000 * 1000.f / 8000000, 300000 + 499700000 * 1000.f / 8000000},
          Case{8000000, 80010, 11000000, 500000000}}) {
        placeView(s, kLat, kLng, c.zoom);
        EXPECT_FLOAT_EQ(s.camera->nearClipPlane(), c.nearPlane);
        EXPECT_FLOAT_EQ(s.camera->farClipPlane(), c.farPlane);
        EXPECT_FLOAT_EQ(s.earth->getRayCastDistance(), c.picking);
    }
}

// ---------------------------------------------------------------- gestures

TEST_F(Camera, ADragKeepsTheGrabbedPointUnderTheFinger) {
    CameraScene s(h);
    h.step();
    placeView(s, kLat, kLng, 20000.f);
    const Vector2 from = s.screenCentre() + Vector2(-40, -30);
    const Vector2 to = s.screenCentre() + Vector2(120, 60);
    const auto grabbed = s.ellipsoidUnder(from);
    ASSERT_TRUE(grabbed);
    const Vector2 grabbedLatLng = s.latLngOf(*grabbed);

    s.fingers.drag(from, to, 12);
    s.fingers.hold({to}, 4);
    const auto under = s.ellipsoidUnder(to);
    ASSERT_TRUE(under);
    const Vector2 now = s.latLngOf(*under);
    EXPECT_NEAR(now.x, grabbedLatLng.x, 2e-4);
    EXPECT_NEAR(now.y, grabbedLatLng.y, 2e-4);
    // The view moved the other way: south-west of where it was.
    EXPECT_LT(s.earth->getLat(), kLat);
    EXPECT_LT(s.earth->getLng(), kLng);
    EXPECT_FALSE(s.earth->camRotationTargetPosUpdated);
    EXPECT_EQ(s.earth->ellipsoidClickedPointAltDelta, 0.0); // no terrain: the ellipsoid is grabbed
}

TEST_F(Camera, ATouchDownOffTheTerrainStillDrags) {
    // The ray under the finger meets no loaded terrain: the drag grabs the bare ellipsoid instead of
    // one raised to about the camera's own height, which would leave it inert.
    CameraScene s(h);
    h.step();
    placeView(s, kLat, kLng, 300000.f);
    s.addPlateau(kLat - 2, kLng, 5000, 1000); // terrain elsewhere only
    const double latBefore = s.earth->currentAngleY;
    s.fingers.drag(s.screenCentre(), s.screenCentre() + Vector2(0, -150), 10);
    EXPECT_FALSE(s.earth->mouseRayHit && s.earth->ellipsoidClickedPointAltDelta != 0.0);
    EXPECT_EQ(s.earth->ellipsoidClickedPointAltDelta, 0.0);
    EXPECT_GT(s.earth->currentAngleY - latBefore, 0.5); // dragged down: the view goes north
}

TEST_F(Camera, MountainSidesFollowTheFinger) {
    // Grabbing terrain 1,500 m up raises the grabbed ellipsoid by that much, so the terrain point
    // under the finger stays there.
    CameraScene s(h);
    h.step();
    placeView(s, kLat, kLng, 8000.f);
    s.addPlateau(kLat, kLng, 30000, 1500, 4);
    s.fingers.lift();
    const Vector2 from = s.screenCentre() + Vector2(-50, 0);
    const Vector2 to = s.screenCentre() + Vector2(100, 80);
    const plat::Ray before = s.camera->screenPointToRay(from);
    plat::Vector3 grabbed;
    ASSERT_TRUE(KaltoTerrainRayCast::RayCast(before, 100000, grabbed));
    const Vector3d grabbedFromCentre = fromCentre(s, grabbed);

    s.fingers.drag(from, to, 10);
    s.fingers.hold({to}, 4);
    EXPECT_NEAR(s.earth->ellipsoidClickedPointAltDelta, 1500.0, 20.0);
    plat::Vector3 now;
    ASSERT_TRUE(KaltoTerrainRayCast::RayCast(s.camera->screenPointToRay(to), 100000, now));
    EXPECT_LT(glm::length(fromCentre(s, now) - grabbedFromCentre), 15.0);
}

TEST_F(Camera, TheMouseDragsOnlyWithItsLeftButton) {
    CameraScene s(h, {.touchScreen = false});
    h.step();
    placeView(s, kLat, kLng, 20000.f);
    const double before = s.earth->currentAngleX;
    s.fingers.drag(s.screenCentre(), s.screenCentre() + Vector2(100, 0), 5);
    s.fingers.lift();
    EXPECT_DOUBLE_EQ(s.earth->currentAngleX, before);
    h.world().input().setMouseButton(0, true);
    s.fingers.drag(s.screenCentre(), s.screenCentre() + Vector2(100, 0), 5);
    h.world().input().setMouseButton(0, false);
    s.fingers.lift();
    EXPECT_LT(s.earth->currentAngleX, before - 0.01);
}

struct PinchCase {
    float from, to; // finger spread, pixels
    float factor;   // zoom after / zoom before
};

TEST_F(Camera, PinchZoomMovesByAtMostHalfTheHeightPerFrame) {
    CameraScene s(h);
    h.step();
    for (const PinchCase& c : {PinchCase{100, 120, 0.8f}, PinchCase{100, 400, 0.5f}, PinchCase{100, 80, 1.2f},
                               PinchCase{200, 40, 1.5f}}) {
        placeView(s, kLat, kLng, 100000.f);
        s.fingers.pinch(s.screenCentre(), c.from, c.to, 1);
        EXPECT_NEAR(s.earth->getZoom(), 100000.f * c.factor, 1.f) << c.from << " to " << c.to;
        s.fingers.lift();
    }
    // The limits hold whichever way the fingers go.
    placeView(s, kLat, kLng, 7000000.f);
    s.fingers.pinch(s.screenCentre(), 200, 40, 1);
    EXPECT_FLOAT_EQ(s.earth->getZoom(), 8000000.f);
    s.fingers.lift();
    placeView(s, kLat, kLng, 60.f);
    s.fingers.pinch(s.screenCentre(), 100, 400, 1);
    EXPECT_FLOAT_EQ(s.earth->getZoom(), 50.f);
}

TEST_F(Camera, TheWheelZoomsBySpeedAndStopsAtTheLimits) {
    CameraScene s(h, {.touchScreen = false});
    h.step();
    placeView(s, kLat, kLng, 100000.f);
    h.world().input().addScroll({0, 1}); // one notch toward the ground
    s.fingers.lift();
    EXPECT_NEAR(s.earth->getZoom(),
                100000.f - 100000.f / 5000.f * 4.f * KaltoEarthCamera::kWheelUnitsPerNotch, 0.5f);
    EXPECT_FLOAT_EQ(s.earth->zoomSpeed, 100000.f / 5000.f * 4.f);
    h.world().input().addScroll({0, -3000});
    s.fingers.lift();
    EXPECT_FLOAT_EQ(s.earth->getZoom(), 8000000.f);
    s.earth->setZoom(100.f);
    s.fingers.lift();
    h.world().input().addScroll({0, 100});
    s.fingers.lift();
    EXPECT_FLOAT_EQ(s.earth->getZoom(), 50.f);
}

TEST_F(Camera, TwoFingersTiltAndTwist) {
    CameraScene s(h);
    h.step();
    placeView(s, kLat, kLng, 2000.f);
    // Two fingers up by 100 pixels tilt toward the horizon by 14 degrees.
    s.fingers.slide(s.screenCentre(), 150, {0, 100}, 1);
    EXPECT_NEAR(s.earth->getTilt(), -14.f, 1e-3);
    // Down again past straight down: the tilt stops at 0.
    s.fingers.slide(s.screenCentre(), 150, {0, -300}, 1);
    EXPECT_NEAR(s.earth->getTilt(), 0.f, 1e-3);
    s.fingers.lift();

    // A counter-clockwise twist turns the map with the fingers: the bearing grows by as much.
    s.fingers.twist(s.screenCentre(), 200, 30, 3);
    EXPECT_NEAR(s.earth->getBearing(), 30.f, 1e-2);
    const plat::Vector3 east =
        KaltoVector3dHelper::toFloatVector(s.earth->ellipsoidTargetTransformd->right());
    const plat::Vector3 north =
        KaltoVector3dHelper::toFloatVector(s.earth->ellipsoidTargetTransformd->forward());
    const plat::Vector3 top = s.camera->transform().up();
    EXPECT_NEAR(std::atan2(glm::dot(top, east), glm::dot(top, north)) * 57.29578f, 30.f, 0.05f);
    s.fingers.lift();

    // High up the same slide cannot tilt at all.
    placeView(s, kLat, kLng, 500000.f);
    s.fingers.slide(s.screenCentre(), 150, {0, 100}, 1);
    EXPECT_NEAR(s.earth->getTilt(), 0.f, 1e-3);
    // Between, the limit grows as the camera comes down: at 200 km half the way to the horizon.
    s.fingers.lift();
    placeView(s, kLat, kLng, 200000.f);
    s.fingers.slide(s.screenCentre(), 150, {0, 600}, 1);
    EXPECT_NEAR(s.earth->getTilt(), -45.f, 1e-2);
    EXPECT_FLOAT_EQ(s.earth->negativeLimit, -45.f);
}

TEST_F(Camera, TheRightMouseButtonTiltsAndTurns) {
    CameraScene s(h, {.touchScreen = false});
    h.step();
    placeView(s, kLat, kLng, 2000.f);
    plat::Input& in = h.world().input();
    in.setMousePosition(s.screenCentre());
    s.fingers.lift();
    in.setMouseButton(1, true);
    in.setMousePosition(s.screenCentre() + Vector2(100, 50));
    s.fingers.lift();
    EXPECT_NEAR(s.earth->getTilt(), -7.f, 1e-3);
    EXPECT_NEAR(s.earth->getBearing(), 14.f, 1e-3);
    in.setMouseButton(1, false);
    in.setMousePosition(s.screenCentre() + Vector2(300, 200));
    s.fingers.lift();
    EXPECT_NEAR(s.earth->getBearing(), 14.f, 1e-3); // only while the button is held
}

TEST_F(Camera, TheLatitudeStopsShortOfThePoles) {
    CameraScene s(h);
    h.step();
    s.earth->centerCamOnLatLng(85.5, 0, true);
    s.earth->setZoom(300000);
    s.fingers.lift(2);
    // Dragging down moves the view north, toward the pole: it stops before 86 degrees.
    for (int i = 0; i < 5; ++i) {
        s.fingers.drag(s.screenCentre() + Vector2(0, 200), s.screenCentre() + Vector2(0, -200), 6);
        s.fingers.lift();
        EXPECT_LT(s.earth->currentAngleY, 86.0);
    }
    EXPECT_GT(s.earth->currentAngleY, 85.5);
}

TEST_F(Camera, AFingerOnAButtonDoesNotMoveTheGlobeButOneOnAMarkerDoes) {
    CameraScene s(h);
    h.step();
    placeView(s, kLat, kLng, 20000.f);
    auto panel = [](const char* name, int layer, Vector2 at) {
        plat::SceneObject* o = plat::SceneObject::create(name);
        o->setLayer(layer);
        o->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
        plat::RectTransform* rt =
            plat::createUiObject(std::string(name) + "Image", o->getComponent<plat::RectTransform>());
        rt->setAnchors({0, 0}, {0, 0});
        rt->setPivot({0.5f, 0.5f});
        rt->setAnchoredPosition(at);
        rt->setSizeDelta({80, 80});
        rt->sceneObject().addComponent<plat::ui::Image>();
    };
    const Vector2 button(100, 100), marker(500, 350);
    panel("Button", plat::layers::UI, button);
    panel("Marker", plat::layers::NonBlockingUI, marker);
    plat::EventSystem::current(h.world());
    s.fingers.lift();

    const double lat = s.earth->currentAngleY, lng = s.earth->currentAngleX;
    s.fingers.drag(button, button + Vector2(30, 30), 4);
    s.fingers.lift();
    EXPECT_DOUBLE_EQ(s.earth->currentAngleY, lat);
    EXPECT_DOUBLE_EQ(s.earth->currentAngleX, lng);

    s.fingers.drag(marker, marker + Vector2(30, 30), 4);
    s.fingers.lift();
    EXPECT_NE(s.earth->currentAngleX, lng);
}

// ---------------------------------------------------------------- surface clipping

TEST_F(Camera, TheTargetStaysOnTheEllipsoid) {
    CameraScene s(h);
    h.step();
    placeView(s, 30.0, 100.0, 50000.f);
    const KaltoTransformd* t = s.earth->ellipsoidTargetTransformd.get();
    const double r = KaltoWGS84Ellipsoid::getEarthRadiusAtLat(
        KaltoCoordinatesConverter::geocentricToGeodeticLat(s.earth->currentAngleY) * 0.01745329);
    EXPECT_NEAR(glm::length(t->position() - s.config->globePosition), r, 1e-3);
    // Moved off it, the next frame puts it back.
    KaltoTransformd* moved = s.earth->ellipsoidTargetTransformd.get();
    moved->setPosition(moved->position() + t->up() * 500.0);
    s.fingers.lift();
    EXPECT_NEAR(glm::length(moved->position() - s.config->globePosition), r, 1e-3);
}

TEST_F(Camera, AfterADragLowDownThePivotMovesOntoTheTerrainUnderTheCamera) {
    CameraScene s(h);
    h.step();
    placeView(s, kLat, kLng, 6000.f);
    s.addPlateau(kLat, kLng, 20000, 1000, 4);
    s.fingers.drag(s.screenCentre(), s.screenCentre() + Vector2(40, 20), 4);
    EXPECT_FLOAT_EQ(s.earth->getRotationTargetAltitude(), 0.f); // not while the finger is down
    const Vector3d camera = fromCentre(s, s.camera->transform().position());
    const plat::Vector3 forward = s.camera->transform().forward();

    s.fingers.lift();
    EXPECT_TRUE(s.earth->camRotationTargetPosUpdated);
    EXPECT_NEAR(s.earth->getRotationTargetAltitude(), 1000.f, 2.f);
    // The camera kept its place and its direction; the pivot is the terrain point it looks at.
    EXPECT_LT(glm::length(fromCentre(s, s.camera->transform().position()) - camera), 0.05);
    EXPECT_LT(angleBetween(s.camera->transform().forward(), forward), 0.05);
    plat::Vector3 centreHit;
    ASSERT_TRUE(KaltoTerrainRayCast::RayCast(s.camera->viewportPointToRay({0.5f, 0.5f}), 20000, centreHit));
    EXPECT_LT(glm::length(fromCentre(s, centreHit) - fromCentre(s, s.earth->getRotationTargetWorldPos())),
              1.0);
    EXPECT_NEAR(s.earth->getZoom(), 5000.f, 5.f);

    // Above 15,000 m the pivot stays on the ellipsoid.
    s.earth->setRotationTargetAltitude(0);
    s.earth->setZoom(20000);
    s.fingers.lift();
    s.fingers.drag(s.screenCentre(), s.screenCentre() + Vector2(40, 20), 4);
    s.fingers.lift(2);
    EXPECT_FALSE(s.earth->camRotationTargetPosUpdated);
    EXPECT_FLOAT_EQ(s.earth->getRotationTargetAltitude(), 0.f);
}

// ---------------------------------------------------------------- longitude

TEST_F(Camera, LongitudeLeavesTheCameraWrapped) {
    CameraScene s(h);
    h.step();
    s.earth->centerCamOnLatLng(20, 350, true);
    s.earth->setZoom(100000);
    s.fingers.lift();
    EXPECT_DOUBLE_EQ(s.earth->currentAngleX, 350.0); // the drag maths keep the turns
    EXPECT_FLOAT_EQ(s.earth->getLng(), -10.f);
    EXPECT_FLOAT_EQ(s.earth->getCameraTargetLocation()->lng, -10.f);
    EXPECT_FLOAT_EQ(plat::Preferences::getFloat("LastLng"), -10.f);
    const auto under = s.ellipsoidUnder(s.screenCentre());
    ASSERT_TRUE(under);
    EXPECT_NEAR(s.latLngOf(*under).y, -10.0, 1e-3);

    // A drag across the date line keeps the grabbed point under the finger; what leaves the camera
    // stays within (-180, 180].
    s.earth->centerCamOnLatLng(0, 179.9, true);
    s.fingers.lift();
    const Vector2 from = s.screenCentre() + Vector2(200, 0), to = s.screenCentre() + Vector2(-200, 0);
    const auto grabbed = s.ellipsoidUnder(from);
    ASSERT_TRUE(grabbed);
    const Vector2 grabbedLatLng = s.latLngOf(*grabbed); // before the floating origin moves the globe
    s.fingers.drag(from, to, 10);
    s.fingers.hold({to}, 3);
    EXPECT_GT(s.earth->currentAngleX, 180.0);
    EXPECT_LE(s.earth->getLng(), 180.f);
    EXPECT_LT(s.earth->getLng(), 0.f);
    EXPECT_LE(plat::Preferences::getFloat("LastLng"), 180.f);
    const auto now = s.ellipsoidUnder(to);
    ASSERT_TRUE(now);
    EXPECT_NEAR(s.latLngOf(*now).y, grabbedLatLng.y, 2e-4);
    EXPECT_NEAR(s.latLngOf(*now).x, grabbedLatLng.x, 2e-4);
}

TEST(KaltoEarthCameraLongitude, WrapsAndTakesTheShortWayRound) {
    struct Case {
        double lng, wrapped;
    };
    for (const Case& c : {Case{0, 0}, Case{180, 180}, Case{-180, 180}, Case{190, -170}, Case{-190, 170},
                          Case{540, 180}, Case{725, 5}, Case{-359, 1}})
        EXPECT_DOUBLE_EQ(KaltoEarthCamera::wrapLongitude(c.lng), c.wrapped) << c.lng;
    struct Turn {
        double from, to, east;
    };
    for (const Turn& t : {Turn{179, -179, 2}, Turn{-179, 179, -2}, Turn{10, 20, 10}, Turn{362, 2, 0},
                          Turn{350, 10, 20}, Turn{-170, 170, -20}})
        EXPECT_DOUBLE_EQ(KaltoEarthCamera::longitudeDifference(t.from, t.to), t.east)
            << t.from << " to " << t.to;
}

// ---------------------------------------------------------------- other frames

TEST_F(Camera, TheFloatingOriginMovesTheRigWithTheGlobe) {
    CameraScene s(h);
    h.step();
    placeView(s, kLat, kLng, 3000.f);
    const Vector3d before = fromCentre(s, s.camera->transform().position());
    const Vector3d globe = s.config->globePosition;
    // Far from the origin: the next frame shifts the globe and the camera comes home.
    s.earth->centerCamOnLatLng(geocentricOf(kLat + 0.2), kLng, true);
    s.fingers.lift();
    EXPECT_NE(s.config->globePosition, globe);
    EXPECT_LT(glm::length(s.camera->transform().position()), 1.f);
    EXPECT_NEAR(s.earth->getLat(), kLat + 0.2, 2.5e-5);
    EXPECT_GT(glm::length(fromCentre(s, s.camera->transform().position()) - before), 20000.0);
}

TEST_F(Camera, TheLockedViewStaysVertical) {
    CameraScene s(h);
    h.step();
    placeView(s, kLat, kLng, 2000.f);
    s.earth->Enable2DLock(true);
    s.fingers.slide(s.screenCentre(), 150, {0, 100}, 2);
    EXPECT_FLOAT_EQ(s.earth->getTilt(), 0.f);
    s.earth->Enable2DLock(false);
    s.fingers.slide(s.screenCentre(), 150, {0, 100}, 1);
    EXPECT_NEAR(s.earth->getTilt(), -14.f, 1e-3);
}

} // namespace
