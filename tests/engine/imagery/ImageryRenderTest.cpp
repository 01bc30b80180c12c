// Imagery on the rendered globe: through the loopback tile server and the whole pipeline into a
// headless GL target, the screenshot shows each tile's own colours where the camera sees it, and a
// deeper tile whose answer is held shows its ancestor's part meanwhile.
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/imagery/ImageryDisplay.h"
#include "engine/tiles/KaltoTerrainRayCast.h"
#include "engine/tiles/TileSubDiv.h"
#include "engine/tiles/TileUtils.h"
#include "platform/net/WebClient.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/imagery/ImageryGlobe.h"
#include "tests/support/render/HeadlessGl.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <optional>
#include <set>

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 320, kHeight = 240;

// Where a screen point meets the globe: the deepest drawn tile there and the quarter of it the
// point lies in, or none when the point misses the globe or lies near a quarter's edge (where
// filtering blends neighbours).
struct Seen {
    GoogleTile tile;
    int quarter;
    plat::Vector2 screen;
};

std::optional<Seen> seenAt(const vtest::ImageryGlobe& g, plat::Vector2 screen) {
    // The ray from the camera's own optics: unprojecting through a matrix with the globe's depth
    // range (near 10 m, far 100,000 km) loses too much in single precision.
    const plat::Camera& cam = *g.globe.camera;
    const float halfTan = std::tan(cam.fieldOfView() * 0.5f * std::numbers::pi_v<float> / 180.f);
    const plat::Vector3 local(((2 * screen.x / kWidth) - 1) * halfTan * cam.aspect(),
                              ((2 * screen.y / kHeight) - 1) * halfTan, 1.f);
    const plat::Vector3 direction = glm::normalize(cam.transform().rotation() * local);
    const plat::Vector3 p = cam.transform().position();
    const Vector3d origin = Vector3d(p.x, p.y, p.z) - g.globe.config->globePosition;
    Vector3d hit;
    if (!KaltoTerrainRayCast::RayEllispoid(origin, direction, hit, 0)) return std::nullopt;
    const plat::Vector2 ll = KaltoCoordinatesConverter::cartesian2GeodeticLatLng(origin + hit);
    std::optional<Seen> best;
    for (TileSubDiv* t : g.globe.liveTiles()) {
        if (!vtest::GlobeScene::drawn(*t)) continue;
        const GoogleTile& id = *t->tileCoord;
        const double n = static_cast<double>(TileUtils::tilesPerSide(id.z));
        const double fx = (ll.y + 180.0) / 360.0 * n - id.x;
        const double lat = ll.x * std::numbers::pi / 180.0;
        const double fy = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / std::numbers::pi) / 2 * n - id.y;
        if (fx < 0 || fx >= 1 || fy < 0 || fy >= 1) continue;
        if (best && best->tile.z >= id.z) continue;
        auto clear = [](double f) { return f > 0.08 && f < 0.92 && std::abs(f - 0.5) > 0.08; };
        if (!clear(fx) || !clear(fy)) {
            best = Seen{id, -1, screen}; // a deeper tile's edge hides what a coarser one shows
            continue;
        }
        best = Seen{id, (fy >= 0.5 ? 2 : 0) + (fx >= 0.5 ? 1 : 0), screen};
    }
    if (best && best->quarter < 0) return std::nullopt;
    return best;
}

plat::Color colourOf(const GoogleTile& t, int quarter) {
    const vtest::TileColour c = vtest::tileColour(t, quarter);
    return plat::Color{c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f};
}

struct ImageryRender : ::testing::Test {
    vtest::LoopbackTileServer server;
    vtest::TempDataFolder folder;
    plat::WebClient client;
    vtest::SceneHarness h;
    std::unique_ptr<vtest::ImageryGlobe> g;

    // A held zoom: its imagery answers wait until released.
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;

    ImageryRender() { plat::RenderSettings::fog = false; }
    ~ImageryRender() override {
        release();
        g.reset();
    }
    void make() {
        vtest::ImageryGlobeSettings s;
        s.globe.maxTerrainZoom = 7;
        s.globe.maxImageZoom = 9;
        g = std::make_unique<vtest::ImageryGlobe>(h, server, client, s);
    }
    void holdZoom(int z) {
        server.http().route(
            "GET", "/imagery/osm/" + std::to_string(z) + "/*", [this](const vtest::HttpRequestRecord& r) {
                {
                    std::unique_lock lock(mutex);
                    cv.wait_for(lock, 30s, [&] { return released; });
                }
                const auto tile = vtest::LoopbackTileServer::parseTile(
                    std::string_view(r.path).substr(std::string("/imagery/osm/").size()));
                if (!tile) return vtest::HttpReply{404, "not a tile", "text/plain", {}};
                const auto bytes = vtest::encodeTileImage(*tile, vtest::ImageFormat::Png);
                return vtest::HttpReply{200, std::string(bytes.begin(), bytes.end()), "image/png", {}};
            });
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        cv.notify_all();
    }
    // Points over the whole screen that see a clear quarter of a drawn tile.
    std::vector<Seen> sample() const {
        std::vector<Seen> out;
        for (int i = 1; i < 16; ++i)
            for (int j = 1; j < 12; ++j)
                if (auto s = seenAt(*g, plat::Vector2(static_cast<float>(kWidth * i) / 16.f,
                                                      static_cast<float>(kHeight * j) / 12.f)))
                    out.push_back(*s);
        return out;
    }
};

TEST_F(ImageryRender, TheScreenshotShowsEachTilesOwnColoursWhereTheCameraSeesIt) {
    VTEST_HEADLESS_GL(target, kWidth, kHeight);
    make();
    target->attach(h.world());
    g->globe.placeCamera(46, 7, 2200000);
    ASSERT_TRUE(g->pumpUntilLoaded());
    g->frame(); // one more frame draws what the last one applied
    plat::Image shot;
    ASSERT_TRUE(target->readPixels(shot));
    const std::vector<Seen> points = sample();
    ASSERT_GT(points.size(), 40u);
    std::set<std::string> tiles;
    for (const Seen& s : points) {
        const plat::Color got =
            vtest::pixelAt(shot, static_cast<int>(s.screen.x), static_cast<int>(s.screen.y));
        EXPECT_TRUE(vtest::near(got, colourOf(s.tile, s.quarter), 3.f / 255.f))
            << "at " << s.screen.x << "," << s.screen.y << " tile " << s.tile.ToString() << " quarter "
            << s.quarter << ": " << vtest::describe(got);
        tiles.insert(s.tile.ToString());
    }
    EXPECT_GE(tiles.size(), 4u) << "several tiles are seen";
    target->detach();
}

TEST_F(ImageryRender, ADeeperTileShowsItsAncestorsPartUntilItsOwnImageArrives) {
    VTEST_HEADLESS_GL(target, kWidth, kHeight);
    make();
    target->attach(h.world());
    g->globe.placeCamera(46, 7, 2200000);
    ASSERT_TRUE(g->pumpUntilLoaded());
    int deepest = 0;
    for (TileSubDiv* t : g->globe.liveTiles())
        deepest = std::max(deepest, t->tileCoord->z);
    const int held = deepest + 1;
    holdZoom(held);
    g->globe.placeCamera(46, 7, 900000);
    auto heldDrawn = [&] {
        for (const Seen& s : sample())
            if (s.tile.z == held) return true;
        return false;
    };
    ASSERT_TRUE(g->pumpUntil(heldDrawn, 20s)) << "tiles of zoom " << held << " are drawn";
    g->frame();
    plat::Image shot;
    ASSERT_TRUE(target->readPixels(shot));
    int placeholders = 0;
    for (const Seen& s : sample()) {
        if (s.tile.z != held) continue;
        ImageryDisplay* d = g->displayOf(s.tile);
        ASSERT_NE(d, nullptr);
        ASSERT_FALSE(d->ownsMainTexture()) << s.tile.ToString() << " got its image although it is held";
        // The ancestor's quarter that holds this point: the child is one quarter of its parent.
        const GoogleTile parent(s.tile.x / 2, s.tile.y / 2, s.tile.z - 1);
        const int px = s.tile.x % 2, py = s.tile.y % 2;
        // The point's quarter of the child maps into the child's own quarter of the parent.
        const int quarter = py * 2 + px;
        const plat::Color got =
            vtest::pixelAt(shot, static_cast<int>(s.screen.x), static_cast<int>(s.screen.y));
        EXPECT_TRUE(vtest::near(got, colourOf(parent, quarter), 3.f / 255.f))
            << s.tile.ToString() << " at " << s.screen.x << "," << s.screen.y << ": " << vtest::describe(got);
        ++placeholders;
    }
    EXPECT_GT(placeholders, 3);

    release();
    ASSERT_TRUE(g->pumpUntilLoaded());
    g->frame();
    ASSERT_TRUE(target->readPixels(shot));
    int own = 0;
    for (const Seen& s : sample()) {
        if (s.tile.z != held) continue;
        const plat::Color got =
            vtest::pixelAt(shot, static_cast<int>(s.screen.x), static_cast<int>(s.screen.y));
        EXPECT_TRUE(vtest::near(got, colourOf(s.tile, s.quarter), 3.f / 255.f))
            << s.tile.ToString() << ": " << vtest::describe(got);
        ++own;
    }
    EXPECT_GT(own, 3);
    target->detach();
}

} // namespace
