// The "Map" scene over mountain terrain, drawn into a headless GL target: wherever the terrain covers
// the picture, no background shows through between its tiles, in views straight down and tilted
// towards the horizon, where tiles of several zooms meet (a deeper tile's edge has vertices where its
// coarser neighbour's edge has none) and deep tiles are placed from other references than their
// neighbours.
#include "app/VLK_MapLoadingMonitor.h"
#include "app/scenes/MapScene.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/VL_Location.h"
#include "engine/requests/RequestStack.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/Preferences.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/net/LoopbackHttpServer.h"
#include "tests/support/render/HeadlessGl.h"
#include "tools/sample-area/SampleArea.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace vallora::sample;

constexpr int kWidth = 1280, kHeight = 720;
// The sky: a colour that neither the imagery nor the error image can take.
const plat::Color kBackground{1.f, 0.f, 1.f, 1.f};
// Where the generated mountains stand.
const GeoBox kRelief{6.70, 45.72, 7.10, 46.00};

// A world picture in ground colours (no magenta anywhere), varying with the place.
fs::path writeWorld(const fs::path& dir) {
    plat::Image img(360, 180, plat::PixelFormat::RGB8);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            std::uint8_t* p = img.row(y) + static_cast<std::size_t>(x) * 3;
            p[0] = static_cast<std::uint8_t>(60 + (x * 7) % 60);
            p[1] = static_cast<std::uint8_t>(90 + (y * 5) % 70);
            p[2] = static_cast<std::uint8_t>(40 + (x + y) % 30);
        }
    const fs::path file = dir / "world.png";
    const auto png = plat::encodePng(img);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    return file;
}

// The picture's background pixels that lie inside the terrain. The camera has no roll, so a column
// of the picture is a vertical slice of the world: from the topmost terrain pixel down, every line
// of sight falls more steeply and so meets the ground nearer than the one above it. Background below
// that pixel has come through the terrain; background above it is open sky, silhouette notches too.
struct Holes {
    int inside = 0;
    int sky = 0;
    std::vector<std::pair<int, int>> where;
};

Holes findHoles(const plat::Image& img) {
    Holes out;
    for (int x = 0; x < img.width; ++x) {
        bool terrainAbove = false;
        for (int y = 0; y < img.height; ++y) { // row 0 is the top
            const std::uint32_t p = img.rgbaAt(x, y);
            const plat::Color c{static_cast<float>(p >> 24) / 255.f,
                                static_cast<float>((p >> 16) & 0xFF) / 255.f,
                                static_cast<float>((p >> 8) & 0xFF) / 255.f, 1.f};
            if (!vtest::near(c, kBackground, 2.f / 255.f)) {
                terrainAbove = true;
            } else if (terrainAbove) {
                ++out.inside;
                if (out.where.size() < 12) out.where.emplace_back(x, y);
            } else {
                ++out.sky;
            }
        }
    }
    return out;
}

struct View {
    const char* name;
    double lat, lng; // the view centre
    float altitude;  // of the camera above the view centre, metres
    float tilt;      // 0 looks straight down, negative towards the horizon
    float bearing;
    bool horizon; // the sky shows above the terrain
};

void PrintTo(const View& v, std::ostream* os) {
    *os << v.name;
}

class TerrainSeams : public ::testing::TestWithParam<View> {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<vtest::TempDataFolder>();
        AreaOptions o = defaultOptions(folder->path());
        o.worldImage = writeWorld(folder->path());
        o.imageSize = 128;
        // Mountains of the generated massif, with terrain of zooms 8 to 13 and imagery down to 13;
        // coarse imagery of the whole world around them.
        o.reliefBox = kRelief;
        o.imagery = {Tier{0, 3, std::nullopt}, Tier{4, 13, o.reliefBox}};
        o.terrain = {Tier{8, 13, o.reliefBox}};
        const auto r = generateSampleArea(o);
        ASSERT_TRUE(r.ok()) << r.error().message;
    }
    static void TearDownTestSuite() {
        server.reset();
        folder.reset();
    }

    void SetUp() override {
        // Tiles beyond the fixture area ask a loopback host that has none of them, not the internet.
        if (!server)
            server = std::make_unique<vtest::LoopbackHttpServer>(
                vtest::LoopbackHttpServer::Options{{}, {}, 100000, 32, 100});
        for (int i = 0; i < static_cast<int>(plat::HostRole::Count); ++i)
            plat::HostSettings::shared().setHost(static_cast<plat::HostRole>(i), server->baseUrl());
        plat::Preferences::resetForTests();
        RequestStack::clear();
        plat::RenderSettings::reset();
        plat::RenderSettings::setSkybox(nullptr);
    }
    void TearDown() override {
        plat::ThreadPool::shared().waitIdle();
        RequestStack::clear();
        plat::Preferences::resetForTests();
        plat::RenderSettings::reset();
    }

    static inline std::unique_ptr<vtest::TempDataFolder> folder;
    static inline std::unique_ptr<vtest::LoopbackHttpServer> server;
};

TEST_P(TerrainSeams, NoBackgroundShowsInsideTheTerrain) {
    const View& v = GetParam();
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

    camera->setCoords(VL_Location(static_cast<float>(v.lat), static_cast<float>(v.lng), 0.f));
    // The pivot on the ground, where the camera's own re-anchoring would put it after a gesture.
    camera->setRotationTargetAltitude(reliefHeight(v.lat, v.lng, kRelief));
    camera->setZoom(v.altitude);
    camera->setBearing(v.bearing);
    camera->setCameraXRotation(v.tilt);

    // Streams without drawing (the quadtree culls on the CPU), then draws the loaded globe.
    bool loaded = false;
    VLK_MapLoadingMonitor::Instance()->callbackOnFinishLoading([&] { loaded = true; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!loaded && std::chrono::steady_clock::now() < end) {
        h.step();
        plat::ThreadPool::shared().waitIdle();
        plat::WebClient::shared().waitForCompletion(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(loaded) << "the map finished loading";
    EXPECT_NEAR(camera->getTilt(), v.tilt, 0.5f);

    std::set<int> zooms;
    int deep = 0;
    for (TileSubDiv* t : h.world().findObjectsOfType<TileSubDiv>())
        if (!t->isPooled && t->isInitDone() && t->tileRenderer->enabled() &&
            t->sceneObject().activeInHierarchy()) {
            zooms.insert(t->currentTileZoom);
            if (t->currentTileZoom >= 12) ++deep;
        }
    EXPECT_GE(zooms.size(), 2u) << "tiles of several zooms are drawn";
    EXPECT_GT(deep, 4);

    target->attach(h.world());
    h.step(2);
    plat::Image shot;
    ASSERT_TRUE(target->readPixels(shot));
    const fs::path file =
        fs::path(VALLORA_RENDER_SHOT_DIR) / (std::string("terrain-seams-") + v.name + ".png");
    EXPECT_THAT(target->saveScreenshot(file), vtest::IsOk());
    target->detach();

    const Holes holes = findHoles(shot);
    std::string where;
    for (const auto& [x, y] : holes.where)
        where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    EXPECT_EQ(holes.inside, 0) << "background pixels inside the terrain, first at" << where << "; see "
                               << file;
    if (v.horizon) {
        EXPECT_GT(holes.sky, kWidth * 10) << "the sky shows above the horizon";
    } else {
        EXPECT_EQ(holes.sky, 0);
    }
    std::string zoomText;
    for (int z : zooms)
        zoomText += " " + std::to_string(z);
    RecordProperty("zooms", zoomText);
}

INSTANTIATE_TEST_SUITE_P(Views, TerrainSeams,
                         ::testing::Values(View{"down-25km", 45.86, 6.90, 25000.f, 0.f, 0.f, false},
                                           View{"tilted-45", 45.78, 6.86, 12000.f, -45.f, 20.f, false},
                                           View{"tilted-65", 45.76, 6.92, 6000.f, -65.f, 330.f, true},
                                           View{"tilted-80", 45.80, 6.80, 9000.f, -80.f, 60.f, true},
                                           View{"tilted-70-low", 45.86, 6.90, 2500.f, -70.f, 10.f, true}),
                         [](const ::testing::TestParamInfo<View>& i) {
                             std::string n = i.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

} // namespace
