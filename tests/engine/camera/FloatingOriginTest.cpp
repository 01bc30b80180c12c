#include "engine/camera/KaltoKeepCameraNearOrigin.h"
#include "engine/camera/KaltoKeepTargetNearZero.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoTransformd.h"
#include "engine/core/KaltoVector3dHelper.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/geo/VL_Location.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "engine/tiles/TileUtils.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Vector3d offsetOf(float lat, float lng, float alt) {
    return KaltoCoordinatesConverter::KaltoLocation2CartesianCoords(VL_Location(lat, lng, alt));
}

// The map scene's floating-origin parts: the configuration and the updater, a camera rig whose
// double-precision root the recentring moves (as the globe camera does), a tile and a marker.
struct FloatingOrigin : ::testing::Test {
    vtest::SceneHarness h;
    KaltoGeneralConfiguration* config = nullptr;
    KaltoTransformd* rig = nullptr;
    plat::Camera* camera = nullptr;
    KaltoKeepCameraNearOrigin* origin = nullptr;
    KaltoTilePosition* tile = nullptr;
    KaltoTilePosition* marker = nullptr;
    std::vector<std::pair<std::int64_t, plat::Vector3>> events;

    void SetUp() override {
        // The configuration asks for a starter tile one frame after start; without a starter tile
        // id it gets none, which is all these tests need.
        plat::World::AwakeBatch batch(h.world());
        plat::SceneObject* globe = plat::SceneObject::create("Globe");
        config = globe->addComponent<KaltoGeneralConfiguration>();
        globe->addComponent<KaltoTilePositionUpdater>();
        rig = plat::SceneObject::create("EllipsoidTarget")->addComponent<KaltoTransformd>();
        plat::SceneObject* camObj = plat::SceneObject::create("Main Camera", &rig->sceneObject());
        camObj->setTag("MainCamera");
        camera = camObj->addComponent<plat::Camera>();
        origin = plat::SceneObject::create("FloatingOrigin")->addComponent<KaltoKeepCameraNearOrigin>();
        // The camera rig listens first, as the globe camera does.
        origin->recenterEvent.addListener([this](plat::Vector3 shift) {
            events.emplace_back(h.world().time().frameCount, shift);
            rig->setPosition(rig->position() - KaltoVector3dHelper::toDoubleVector(shift));
        });
        tile = plat::SceneObject::create("Tile", globe)->addComponent<KaltoTilePosition>();
        marker = plat::SceneObject::create("Marker")->addComponent<KaltoTilePosition>();
    }

    // The rig at a place given relative to the globe centre.
    void placeRig(const Vector3d& fromCentre) { rig->setPosition(config->globePosition + fromCentre); }

    plat::Vector3 cameraPos() const { return camera->transform().position(); }
};

TEST_F(FloatingOrigin, RecentresOnlyBeyondThreshold) {
    rig->setPosition(Vector3d(999, 0, 0));
    h.step();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(config->globePosition, Vector3d(0, -3189068.5, 0));

    rig->setPosition(Vector3d(1000, 0, 0)); // exactly on the threshold: still inside
    h.step();
    EXPECT_TRUE(events.empty());

    rig->setPosition(Vector3d(1000.1, 0, 0));
    h.step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, plat::Vector3(1000.1f, 0, 0));
    EXPECT_EQ(config->globePosition, Vector3d(-double(1000.1f), -3189068.5, 0));
    // At the origin up to the cast of the rig's double position (1000.1 is no float).
    EXPECT_LT(glm::length(cameraPos()), 1e-4f);
    h.step();
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(FloatingOrigin, PlacedObjectsKeepTheirPlaceAndMoveByTheShift) {
    // A marker on a summit and a tile corner nearby; the camera 800 m above the marker.
    const Vector3d markerOffset = offsetOf(45.8326f, 6.8652f, 4808.f);
    const Vector3d tileOffset = offsetOf(45.80f, 6.82f, 0.f);
    marker->setPosition(markerOffset.x, markerOffset.y, markerOffset.z);
    tile->setPosition(tileOffset.x, tileOffset.y, tileOffset.z);
    placeRig(markerOffset * (1.0 + 800.0 / glm::length(markerOffset)));
    const plat::Vector3 markerBefore = marker->transform().position();
    const plat::Vector3 tileBefore = tile->transform().position();
    ASSERT_GT(glm::length(cameraPos()), 1000.f); // the camera starts far from the origin

    h.step();
    ASSERT_EQ(events.size(), 1u); // once, in the first frame
    const plat::Vector3 shift = events[0].second;
    // Every positioned object moved by minus the shift, to single precision of where it was.
    const float ulp = 0.5f; // floats near 4,000 km are 0.25 / 0.5 m apart
    for (auto [obj, before] : {std::pair{marker, markerBefore}, std::pair{tile, tileBefore}}) {
        const plat::Vector3 moved = obj->transform().position() - before;
        EXPECT_NEAR(moved.x, -shift.x, ulp);
        EXPECT_NEAR(moved.y, -shift.y, ulp);
        EXPECT_NEAR(moved.z, -shift.z, ulp);
    }
    EXPECT_EQ(marker->getPosition(), markerOffset);
    EXPECT_EQ(tile->getPosition(), tileOffset);
    // The camera is at the origin up to the cast of the rig's place, and now the marker's engine
    // position, read back through the globe, names the same summit to the centimetre.
    EXPECT_LT(glm::length(cameraPos()), 1.f);
    EXPECT_NEAR(glm::length(marker->transform().position() - cameraPos()), 800.f, 0.01f);
    const auto placedAt = KaltoCoordinatesConverter::cartesian2KaltoLocation(markerOffset);
    const auto seenAt = KaltoCoordinatesConverter::cartesian2KaltoLocation(
        KaltoVector3dHelper::toDoubleVector(marker->transform().position()) - config->globePosition);
    EXPECT_NEAR(seenAt->lat, placedAt->lat, 1e-6f);
    EXPECT_NEAR(seenAt->lng, placedAt->lng, 1e-6f);
    EXPECT_NEAR(seenAt->altitude, placedAt->altitude, 0.01f);
}

TEST_F(FloatingOrigin, SuccessiveShiftsAddUpInDoublePrecisionOncePerFrame) {
    h.step(); // the rig starts at the origin: nothing to do
    EXPECT_TRUE(events.empty());
    const Vector3d start = config->globePosition;
    Vector3d expected = start;
    const plat::Vector3 moves[] = {
        {1500.25f, -20.5f, 3.125f}, {0.f, 2500.75f, -1200.5f}, {-4000.f, 0.f, 0.f}};
    for (const plat::Vector3& m : moves) {
        rig->setPosition(rig->position() + KaltoVector3dHelper::toDoubleVector(m));
        expected -= KaltoVector3dHelper::toDoubleVector(cameraPos());
        const auto before = events.size();
        h.step();
        EXPECT_EQ(events.size(), before + 1); // one recentring in this frame
        EXPECT_EQ(events.back().first, h.world().time().frameCount);
    }
    EXPECT_EQ(config->globePosition, expected); // nothing lost on the way
    EXPECT_EQ(cameraPos(), plat::Vector3(0.f));
}

TEST_F(FloatingOrigin, WithoutACameraRigThatMovesStillOnlyOncePerFrame) {
    events.clear();
    origin->recenterEvent.removeAllListeners(); // nothing moves the camera back
    rig->setPosition(Vector3d(5000, 0, 0));
    h.step(3);
    EXPECT_EQ(config->globePosition, Vector3d(-15000, -3189068.5, 0)); // one shift per frame
}

TEST(FloatingOriginSetUp, WithoutAnUpdaterLogs) {
    vtest::SceneHarness h;
    vtest::LogCapture log;
    plat::SceneObject::create("Config")->addComponent<KaltoGeneralConfiguration>();
    plat::SceneObject::create("Origin")->addComponent<KaltoKeepCameraNearOrigin>();
    EXPECT_TRUE(
        log.contains("KaltoKeepCameraNearOrigin: no KaltoTilePositionUpdater in the scene, positioned "
                     "objects will not follow the floating origin"));
    h.step(); // no camera: nothing happens
}

// Flat terrain mode.
struct FlatMode : ::testing::Test {
    vtest::SceneHarness h;
    plat::SceneObject* target = nullptr;
    KaltoKeepTargetNearZero* keep = nullptr;
    std::shared_ptr<plat::Material> material = std::make_shared<plat::Material>("Unlit/Color");
    int recentred = 0;

    void SetUp() override {
        plat::World::AwakeBatch batch(h.world());
        auto* info = plat::SceneObject::create("Starter Tile")->addComponent<KaltoTileInfo>();
        info->tileCoord = std::make_shared<GoogleTile>(8529, 5843, 14);
        target = plat::SceneObject::create("Target");
        keep = plat::SceneObject::create("Terrain")->addComponent<KaltoKeepTargetNearZero>();
        keep->target = target;
        keep->starterTileInfo = info;
        keep->terrainMaterial = material;
        keep->snowHeight = 1800.f;
        keep->startPoint = plat::Vector3(10.f, 20.f, 30.f);
        keep->recenterEvent.addListener([this] { ++recentred; });
    }
};

TEST_F(FlatMode, TargetReturnsToTheOriginBeyondMaxDistance) {
    const float scale = static_cast<float>(TileUtils::ComputeTileSize(GoogleTile(8529, 5843, 14)));
    EXPECT_EQ(keep->scale, scale);
    EXPECT_EQ(keep->squareDistance, 1000000.f);
    EXPECT_EQ(keep->transform().position(), plat::Vector3(10, 20, 30));
    EXPECT_EQ(material->getVector("_TileCenterPos"),
              plat::Vector4(0.5f - 10.f / scale, 0.f, 0.5f - 30.f / scale, scale));
    EXPECT_EQ(material->getVector("_SplatShift"), plat::Vector4(-10, -20, -30, 0));
    EXPECT_EQ(material->getFloat("_SnowHeight"), 1820.f);

    target->transform().setPosition({600, 0, 800}); // exactly 1,000 m: stays
    h.step();
    EXPECT_EQ(target->transform().position(), plat::Vector3(600, 0, 800));
    EXPECT_EQ(recentred, 0);

    target->transform().setPosition({600, 100, 800});
    h.step();
    EXPECT_EQ(target->transform().position(), plat::Vector3(0.f));
    EXPECT_EQ(recentred, 1);
    const plat::Vector3 own(10 - 600, 20 - 100, 30 - 800);
    EXPECT_EQ(keep->transform().position(), own);
    EXPECT_EQ(material->getVector("_SplatShift"), plat::Vector4(-own, 0));
    EXPECT_EQ(material->getVector("_TileCenterPos"),
              plat::Vector4(0.5f - own.x / scale, 0.f, 0.5f - own.z / scale, scale));
    EXPECT_EQ(material->getFloat("_SnowHeight"), 1800.f + own.y);
}

} // namespace
