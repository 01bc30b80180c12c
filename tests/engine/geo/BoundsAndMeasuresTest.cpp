#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/geo/KaltoGeneralUtils.h"
#include "engine/geo/KaltoGeoBounds.h"
#include "engine/geo/KaltoWGS84Ellipsoid.h"
#include "engine/geo/VL_MesureUtils.h"
#include "platform/render/Camera.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/engine/TileFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

std::shared_ptr<VL_Location> at(float lat, float lng, float bearing = 0) {
    auto l = std::make_shared<VL_Location>(lat, lng, 0.f);
    l->bearing = bearing;
    return l;
}

TEST(VL_MesureUtils, DistanceAndBearing) {
    struct Case {
        float lat1, lng1, lat2, lng2;
        float metres, bearing;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 111194.9f, 90.f},
        {0, 0, 1, 0, 111194.9f, 0.f},
        {0, 0, 0, -1, 111194.9f, -90.f},
        {1, 0, 0, 0, 111194.9f, 180.f}, // due south is +180, never -180
        {45.5f, 6.5f, 45.5f, 6.5f, 0.f, 0.f},
        // Chamonix to Zermatt, checked against an independent haversine on R = 6,371 km.
        {45.9237f, 6.8694f, 46.0207f, 7.7491f, 68834.26f, 80.669f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat1 << "," << c.lng1 << " -> " << c.lat2 << "," << c.lng2);
        VL_Location a(c.lat1, c.lng1, 1000.f), b(c.lat2, c.lng2, -50.f); // altitudes are ignored
        EXPECT_NEAR(VL_MesureUtils::distanceBetweenLocations(a, b), c.metres, 0.1f + c.metres * 5e-6f);
        EXPECT_NEAR(VL_MesureUtils::bearingBetweenTwoLocation(a, b), c.bearing, 1e-3f);
    }
}

TEST(VL_MesureUtils, AverageBearingIsACircularMean) {
    EXPECT_NEAR(VL_MesureUtils::getAverageBearingFromLocations({at(0, 0, 90), at(1, 1, 90)}), 90.f, 1e-4f);
    EXPECT_NEAR(VL_MesureUtils::getAverageBearingFromLocations({at(0, 0, 350), at(1, 1, 10)}), 0.f, 1e-4f);
    EXPECT_NEAR(VL_MesureUtils::getAverageBearingFromLocations({at(0, 0, 170), at(1, 1, -170)}), 180.f,
                1e-3f);
    EXPECT_NEAR(VL_MesureUtils::getAverageBearingFromLocations({at(0, 0, 0), at(0, 0, 0), at(0, 0, 90)}),
                26.565f, 1e-3f);
    // No locations, no mean.
    EXPECT_TRUE(std::isnan(VL_MesureUtils::getAverageBearingFromLocations({})));
}

TEST(KaltoGeoBounds, BoxOperations) {
    vtest::SceneHarness h; // the centre location is stamped with the scene clock's time
    auto nw = at(46, 6), se = at(45, 7);
    KaltoGeoBounds box(nw, se, 500.f, 4800.f);
    EXPECT_EQ(box.getNorthWest(), nw); // shared, not copied
    EXPECT_EQ(box.getsouthEast(), se);
    EXPECT_FLOAT_EQ(box.getCenterAltitude(), 2650.f);
    auto centre = box.getCenterLocation();
    EXPECT_FLOAT_EQ(centre->lat, 45.5f);
    EXPECT_FLOAT_EQ(centre->lng, 6.5f);
    EXPECT_FLOAT_EQ(centre->altitude, 0.f);
    EXPECT_EQ(centre->dateTime.kind(), plat::DateTimeKind::Local);
    EXPECT_FLOAT_EQ(box.biggestDelta(), 1.f);
    EXPECT_NEAR(box.getRadius(), VL_MesureUtils::distanceBetweenLocations(*nw, *se) * 0.5f, 1e-3f);
    EXPECT_NEAR(box.getRadius(), 67893.05f, 0.5f);
    EXPECT_EQ(box.ToString(), "northWest : " + nw->ToString() + " southEast : " + se->ToString());

    // Borders are inside, a thousandth of a degree beyond each border is not.
    struct Probe {
        float lat, lng;
        bool inside;
    };
    const Probe probes[] = {
        {45.5f, 6.5f, true},    {46.f, 6.5f, true},     {45.f, 6.5f, true},     {45.5f, 6.f, true},
        {45.5f, 7.f, true},     {46.f, 6.f, true},      {45.f, 7.f, true},      {46.001f, 6.5f, false},
        {44.999f, 6.5f, false}, {45.5f, 5.999f, false}, {45.5f, 7.001f, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(box.isInBounds(VL_Location(p.lat, p.lng, 0.f)), p.inside) << p.lat << "," << p.lng;
    // Corners are shared: moving the caller's record moves the box.
    nw->lat = 47;
    EXPECT_FLOAT_EQ(box.biggestDelta(), 2.f);
}

TEST(KaltoGeneralUtils, Base64EncodeIsFormEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "YWJj"},
        {"a", "YQ%3D%3D"},
        {"ab", "YWI%3D"},
        {"", ""},
        {"\xff\xfe\xfd", "%2F%2F79"},        // "///9" has the slash escaped
        {"\xfb\xef", "%2B%2B8%3D"},          // "++8="
        {"\xc3\xa9t\xc3\xa9", "w6l0w6k%3D"}, // UTF-8 bytes of "été"
        {"https://x.org/p?q=1", "aHR0cHM6Ly94Lm9yZy9wP3E9MQ%3D%3D"},
    };
    for (const auto& [plain, encoded] : cases)
        EXPECT_EQ(KaltoGeneralUtils::Base64Encode(plain), encoded) << plain;
}

} // namespace

namespace {

// The main camera 1,000 m above latitude 0, longitude 0, where the engine's x points east, y up
// and z north; the ground is a flat 10 km tile there.
struct ViewBounds : ::testing::Test {
    vtest::SceneHarness h;
    plat::Camera* camera = nullptr;

    void SetUp() override {
        h.world().screen().width = 800;
        h.world().screen().height = 600;
        auto* config = plat::SceneObject::create("Globe")->addComponent<KaltoGeneralConfiguration>();
        config->globePosition = Vector3d(0, -KaltoWGS84Ellipsoid::kEquatorialRadius, 0);
        plat::SceneObject* o = plat::SceneObject::create("Main Camera");
        o->setTag("MainCamera");
        o->transform().setPosition({0, 1000, 0});
        o->transform().setRotation(plat::lookRotation({0, -1, 0}, {0, 0, 1})); // north is up on screen
        camera = o->addComponent<plat::Camera>();
        vtest::engine::addTile("Ground", vtest::engine::gridMesh(4, 10000, vtest::engine::flat),
                               {-5000, 0, -5000});
    }
};

TEST_F(ViewBounds, BoxSeenFromAbove) {
    // Half the view spans 1000 tan 30 m north-south and 4/3 of that east-west.
    const double halfNorth = 1000.0 * std::tan(30.0 * std::numbers::pi / 180.0);
    const double halfEast = halfNorth * 800.0 / 600.0;
    const double a = KaltoWGS84Ellipsoid::kEquatorialRadius;
    const double meridian = a * (1 - 1 / KaltoWGS84Ellipsoid::kInverseFlattening) *
                            (1 - 1 / KaltoWGS84Ellipsoid::kInverseFlattening); // b^2 / a at the equator
    const float lat = static_cast<float>(halfNorth / meridian * 180.0 / std::numbers::pi);
    const float lng = static_cast<float>(halfEast / a * 180.0 / std::numbers::pi);

    const float tol = 1e-6f; // 0.1 m: the camera's rays are single precision
    plat::Vector2 coords(9.f);
    ASSERT_TRUE(KaltoGeneralUtils::getLatLngAtViewPortPoint({1, 1}, coords));
    EXPECT_NEAR(coords.x, lat, tol);
    EXPECT_NEAR(coords.y, lng, tol);
    const plat::Vector4 box = KaltoGeneralUtils::getViewBounds();
    EXPECT_NEAR(box.x, -lng, tol); // west
    EXPECT_NEAR(box.y, -lat, tol); // south
    EXPECT_NEAR(box.z, lng, tol);  // east
    EXPECT_NEAR(box.w, lat, tol);  // north
}

TEST_F(ViewBounds, ViewAboveTheHorizonHasNoBox) {
    // Looking north, 10 degrees down: the bottom corners see the ground, the top ones the sky.
    camera->transform().setRotation(plat::lookRotation(
        glm::normalize(plat::Vector3(0, -std::sin(10.f * plat::kDeg2Rad), std::cos(10.f * plat::kDeg2Rad)))));
    plat::Vector2 coords(9.f);
    EXPECT_TRUE(KaltoGeneralUtils::getLatLngAtViewPortPoint({0, 0}, coords));
    EXPECT_FALSE(KaltoGeneralUtils::getLatLngAtViewPortPoint({1, 1}, coords));
    EXPECT_EQ(KaltoGeneralUtils::getViewBounds(), plat::Vector4(0.f));
    // Without a camera there is no view either.
    h.world().destroy(&camera->sceneObject());
    h.step();
    EXPECT_EQ(KaltoGeneralUtils::getViewBounds(), plat::Vector4(0.f));
}

} // namespace
