// The "Map" scene drawn into a headless GL target with the terrain's clip sphere: while clipping is
// enabled, terrain farther than the distance from the position is not drawn and the background shows
// there; terrain inside the sphere is drawn as before. Without clipping the whole picture is terrain.
#include "app/VLK_MapLoadingMonitor.h"
#include "app/scenes/MapScene.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/geo/VL_Location.h"
#include "engine/requests/RequestStack.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/storage/Preferences.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/net/LoopbackHttpServer.h"
#include "tests/support/render/HeadlessGl.h"
#include "tools/sample-area/SampleArea.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace vallora::sample;

constexpr int kWidth = 640, kHeight = 480;
// Pixels are classed by this colour alone, so it must be one the terrain does not show. Otherwise
// drawn terrain would count as background and the checks for a share near zero would fail.
const plat::Color kBackground{1.f, 0.f, 1.f, 1.f};
const GeoBox kRelief{6.70, 45.72, 7.10, 46.00};
// The middle of the relief box, (45.72 + 46.00) / 2 and (6.70 + 7.10) / 2, so the view has relief
// on all sides. The box lists west, south, east and north in that order.
constexpr double kLat = 45.86, kLng = 6.90;

bool isBackground(const plat::Image& img, int x, int y) {
    // Red is in the top byte, then green and blue. The lowest byte, alpha, is ignored and set to 1
    // to match kBackground: 0xFF00FF00 gives red 255, green 0, blue 255 and counts as background.
    const std::uint32_t p = img.rgbaAt(x, y);
    const plat::Color c{static_cast<float>(p >> 24) / 255.f, static_cast<float>((p >> 16) & 0xFF) / 255.f,
                        static_cast<float>((p >> 8) & 0xFF) / 255.f, 1.f};
    return vtest::near(c, kBackground, 2.f / 255.f);
}

// Share of background pixels within `r0`..`r1` pixels of the picture's centre.
double backgroundShare(const plat::Image& img, double r0, double r1) {
    int in = 0, bg = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // For a 640 by 480 picture the farthest pixel is the corner (0, 0), at hypot(320, 240)
            // = 400. An outer radius of 1e9 therefore takes in the whole picture.
            const double r = std::hypot(x - img.width / 2.0, y - img.height / 2.0);
            if (r < r0 || r > r1) continue;
            ++in;
            if (isBackground(img, x, y)) ++bg;
        }
    // A ring that contains no pixels gives 0 and avoids a division by zero.
    return in ? static_cast<double>(bg) / in : 0.0;
}

struct TerrainClip : ::testing::Test {
    vtest::TempDataFolder folder;
    std::unique_ptr<vtest::LoopbackHttpServer> server;

    void SetUp() override {
        AreaOptions o = defaultOptions(folder.path());
        o.imageSize = 64;
        o.reliefBox = kRelief;
        // Levels 0 to 3 have no box, while 4 to 11 and the terrain's 8 to 11 are limited to the
        // relief box; this keeps the generated area small.
        o.imagery = {Tier{0, 3, std::nullopt}, Tier{4, 11, o.reliefBox}};
        o.terrain = {Tier{8, 11, o.reliefBox}};
        const auto r = generateSampleArea(o);
        ASSERT_TRUE(r.ok()) << r.error().message;
        // Tiles beyond the area ask a loopback host that has none of them.
        server = std::make_unique<vtest::LoopbackHttpServer>(
            vtest::LoopbackHttpServer::Options{{}, {}, 100000, 32, 100});
        // Every role is pointed at the loopback server, so no request reaches an outside host. The
        // loop needs the roles to be numbered from 0 without gaps, with Count as the last.
        for (int i = 0; i < static_cast<int>(plat::HostRole::Count); ++i)
            plat::HostSettings::shared().setHost(static_cast<plat::HostRole>(i), server->baseUrl());
        plat::Preferences::resetForTests();
        RequestStack::clear();
        plat::RenderSettings::reset();
        plat::RenderSettings::setSkybox(nullptr);
    }
    void TearDown() override {
        // The clip switch is global shader state and outlives the test. GoogleTest runs TearDown
        // even after a failed ASSERT, so clipping is turned off in that case too.
        plat::Shader::setGlobalFloat("_VL_EnableCliping", 0.f);
        // Jobs still running are allowed to finish before the request stack is emptied, so none of
        // them works on it meanwhile.
        plat::ThreadPool::shared().waitIdle();
        RequestStack::clear();
        plat::Preferences::resetForTests();
        plat::RenderSettings::reset();
    }
};

// Draws the same view twice, first without clipping as the control and then with it, so that a
// background pixel in the second picture can be put down to the clip sphere.
TEST_F(TerrainClip, TerrainBeyondTheClipSphereIsNotDrawn) {
    VTEST_HEADLESS_GL(target, kWidth, kHeight);
    vtest::SceneHarness h;
    vallora::registerMapScene();
    h.world().screen().width = kWidth;
    h.world().screen().height = kHeight;
    h.world().loadScene(vallora::kMapScene);
    h.step(2);
    auto* camera = h.world().findObjectOfType<KaltoEarthCamera>();
    ASSERT_NE(camera, nullptr);
    plat::SceneObject* skyObj = h.world().findObject("SkyboxCamera");
    ASSERT_NE(skyObj, nullptr);
    skyObj->getComponent<plat::Camera>()->setBackgroundColor(kBackground);

    // Used twice: it lifts the point the camera turns around, and later the centre of the clip
    // sphere, to the terrain's surface. Both must agree for the sphere to appear in the middle of
    // the picture.
    const float ground = reliefHeight(kLat, kLng, kRelief);
    camera->setCoords(VL_Location(static_cast<float>(kLat), static_cast<float>(kLng), 0.f));
    camera->setRotationTargetAltitude(ground);
    camera->setZoom(20000.f);
    camera->setBearing(0.f);
    camera->setCameraXRotation(0.f);

    bool loaded = false;
    VLK_MapLoadingMonitor::Instance()->callbackOnFinishLoading([&] { loaded = true; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Loading advances only as frames, pool jobs and web responses take turns, so each round
    // serves all three. The limit of 120 seconds turns a load that never ends into a failed
    // assertion.
    while (!loaded && std::chrono::steady_clock::now() < end) {
        h.step();
        plat::ThreadPool::shared().waitIdle();
        plat::WebClient::shared().waitForCompletion(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(loaded) << "the map finished loading";

    // Attaches the target just for the two frames it captures. The checks are EXPECT because an
    // ASSERT returns without a value, which a lambda returning an Image does not allow.
    auto shoot = [&](const char* name) {
        target->attach(h.world());
        h.step(2);
        plat::Image shot;
        EXPECT_TRUE(target->readPixels(shot));
        EXPECT_THAT(target->saveScreenshot(fs::path(VALLORA_RENDER_SHOT_DIR) / name), vtest::IsOk());
        target->detach();
        return shot;
    };

    plat::Shader::setGlobalFloat("_VL_EnableCliping", 0.f);
    const plat::Image whole = shoot("terrain-clip-off.png");
    EXPECT_LT(backgroundShare(whole, 0, 1e9), 0.01) << "the terrain fills the picture";

    // A sphere of 4 km around the ground under the view centre, in world space as it is now.
    const KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance();
    ASSERT_NE(config, nullptr);
    // The globe need not sit at the world's origin, so its position is added to the point's own
    // coordinates, once the camera has settled. The sum is made in double and narrowed afterwards:
    // at the size of the Earth's radius in metres, neighbouring float values are about half a
    // metre apart.
    const auto centre = config->getGlobePositionAsVector3d() +
                        KaltoCoordinatesConverter::KaltoLocation2CartesianCoords(
                            VL_Location(static_cast<float>(kLat), static_cast<float>(kLng), ground));
    plat::Shader::setGlobalVector("_VL_ClipPosition",
                                  plat::Vector4(static_cast<float>(centre.x), static_cast<float>(centre.y),
                                                static_cast<float>(centre.z), 0.f));
    plat::Shader::setGlobalFloat("_VL_ClipDistance", 4000.f);
    plat::Shader::setGlobalFloat("_VL_EnableCliping", 1.f);
    const plat::Image clipped = shoot("terrain-clip-on.png");

    // The camera sees about 2 x 20 km x tan(fov / 2) across: a 4 km radius is a fraction of the height.
    EXPECT_LT(backgroundShare(clipped, 0, 20), 0.01) << "terrain inside the sphere is drawn";
    // The ring starts 480 * 0.45 = 216 pixels from the centre and reaches to the corners, well
    // outside the circle where terrain may remain.
    EXPECT_GT(backgroundShare(clipped, kHeight * 0.45, 1e9), 0.99) << "terrain outside is not drawn";
    // The bounds rule out both extremes. Of 307,200 pixels more than half must be background, so
    // clipping removes most of the terrain, and at least 2 percent, about 6,100, must not be, so
    // the part inside the sphere remains.
    const double share = backgroundShare(clipped, 0, 1e9);
    EXPECT_GT(share, 0.5);
    EXPECT_LT(share, 0.98);
}

} // namespace
