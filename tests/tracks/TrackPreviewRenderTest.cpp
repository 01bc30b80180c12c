// The preview's clip sphere as the terrain draws it: a flat tile drawn with the tiles' own terrain
// material into a headless GL target keeps the ground inside the sphere the preview publishes and
// leaves the ground outside it undrawn, until the preview closes.
#include "app/scenes/TileTemplates.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/geo/VL_Location.h"
#include "engine/terrain/KaltoTileSkirt.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/render/HeadlessGl.h"
#include "tests/support/render/RenderScene.h"
#include "tracks/VL_TrackPreviewService.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kLat0 = 46.0, kLng0 = 7.0;
constexpr double kHeight = 1500.0;
constexpr double kSide = 4000.0; // metres, the tile's square
constexpr int kCells = 20;
const plat::Color kGround{0.5f, 0.5f, 0.5f, 1};
const plat::Color kSky{0, 0, 0, 1};

Vector3d globePoint(double east, double north, double height = kHeight) {
    const double perDegLng = 111320.0 * std::cos(kLat0 * 3.14159265358979 / 180.0);
    VL_Location loc(static_cast<float>(kLat0 + north / 111320.0),
                    static_cast<float>(kLng0 + east / perDegLng), static_cast<float>(height));
    return KaltoCoordinatesConverter::KaltoLocation2CartesianCoords(loc);
}

std::shared_ptr<plat::Material> groundMaterial() {
    auto material = std::make_shared<plat::Material>(*vallora::tileMaterial());
    auto grey = std::make_shared<plat::Texture>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            grey->setPixel(x, y, kGround);
    grey->apply();
    material->setMainTexture(grey);
    return material;
}

// The tile's square of kCells x kCells cells at kHeight, as offsets from `anchor`; with `skirt` the
// walls the terrain gives its tiles.
std::shared_ptr<plat::Mesh> flatTile(const Vector3d& anchor, bool skirt) {
    const int n = kCells + 1;
    std::vector<plat::Vector3> vertices;
    std::vector<plat::Vector2> uvs;
    std::vector<std::uint32_t> tris;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            vertices.push_back(plat::Vector3(globePoint(kSide * j / kCells, kSide * i / kCells) - anchor));
            uvs.emplace_back(static_cast<float>(j) / kCells, static_cast<float>(i) / kCells);
        }
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const auto sw = static_cast<std::uint32_t>(i + j * n), nw = sw + 1,
                       se = static_cast<std::uint32_t>(i + (j + 1) * n), ne = se + 1;
            tris.insert(tris.end(), {sw, nw, ne, sw, ne, se});
        }
    if (skirt) {
        EXPECT_TRUE(KaltoTileSkirt::appendOnGlobe(vertices, uvs, kCells, anchor, 1.0));
        KaltoTileSkirt::appendTriangles(kCells, tris);
    }
    auto mesh = std::make_shared<plat::Mesh>();
    mesh->setVertices(std::move(vertices));
    mesh->setUV(std::move(uvs));
    mesh->setTriangles(std::move(tris));
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

// A camera over a black sky; the globe's centre published as the map does.
plat::Camera* skyCamera(const Vector3d& anchor, const plat::Vector3& pos, const plat::Vector3& forward) {
    plat::Shader::setGlobalVector("_VL_WorldCenter", plat::Vector4(plat::Vector3(-anchor), 0.f));
    plat::Camera* cam = vtest::addCamera("Main", pos, forward);
    cam->setClearFlags(plat::CameraClearFlags::SolidColor);
    cam->setBackgroundColor(kSky);
    cam->setNearClipPlane(10.f);
    cam->setFarClipPlane(50000.f);
    return cam;
}

plat::Image shot(vtest::SceneHarness& h, plat::HeadlessTarget& target) {
    h.step();
    plat::Image img;
    EXPECT_TRUE(target.readPixels(img));
    return img;
}

TEST(TrackPreviewRender, TerrainOutsideTheClipSphereIsNotDrawn) {
    vtest::SceneHarness h;
    VTEST_HEADLESS_GL(target, 160, 160);
    target->attach(h.world());
    KaltoCoordinatesConverter::initTransformations();
    const Vector3d anchor = globePoint(kSide / 2, kSide / 2);

    auto material = groundMaterial();
    ASSERT_EQ(material->shader()->name(), "Kalto/KaltoTerrain");
    vtest::addMeshObject("FlatTile", flatTile(anchor, false), material, plat::Vector3(0.f));
    const Vector3d up = glm::normalize(anchor);
    plat::Camera* cam = skyCamera(anchor, plat::Vector3(up * 6000.0), plat::Vector3(-up));
    auto at = [&](const plat::Image& img, double east, double north) {
        const plat::Vector3 s = cam->worldToScreenPoint(plat::Vector3(globePoint(east, north) - anchor));
        return vtest::pixelAt(img, static_cast<int>(s.x), static_cast<int>(s.y));
    };
    struct Spot {
        double east, north;
        bool inside; // within 1000 m of the tile's centre
    };
    const Spot spots[] = {{2000, 2000, true},  {2600, 2000, true}, {2000, 1300, true},
                          {3600, 2000, false}, {400, 400, false},  {2000, 3500, false}};

    plat::Image img = shot(h, *target);
    for (const Spot& s : spots) // the whole tile without clipping
        EXPECT_TRUE(vtest::near(at(img, s.east, s.north), kGround, 0.03f)) << s.east << "," << s.north;

    // The centre marker's world position, as the preview publishes it each frame.
    VL_TrackPreviewService::publishClipGlobals(plat::Vector3(0.f), 1000.f, true);
    img = shot(h, *target);
    for (const Spot& s : spots) {
        const plat::Color c = at(img, s.east, s.north);
        EXPECT_TRUE(vtest::near(c, s.inside ? kGround : kSky, 0.03f))
            << s.east << "," << s.north << " " << vtest::describe(c);
    }

    // Closed: the switch goes off and the whole tile is back.
    VL_TrackPreviewService::publishClipGlobals(plat::Vector3(0.f), 1000.f, false);
    img = shot(h, *target);
    EXPECT_TRUE(vtest::near(at(img, 400, 400), kGround, 0.03f));

    target->detach();
    plat::Shader::clearGlobals();
    plat::RenderSettings::reset();
}

// Inside the sphere the ground in front of the camera is cut away, so whatever lies under it shows:
// the tiles' skirts, walls reaching from their edges to below the ellipsoid, are not drawn while
// clipping; steep ground is.
TEST(TrackPreviewRender, SkirtsInsideTheClipSphereAreNotDrawnSteepGroundIs) {
    vtest::SceneHarness h;
    VTEST_HEADLESS_GL(target, 160, 160);
    target->attach(h.world());
    KaltoCoordinatesConverter::initTransformations();
    const Vector3d anchor = globePoint(kSide / 2, kSide / 2);
    auto local = [&](double east, double north, double height) {
        return plat::Vector3(globePoint(east, north, height) - anchor);
    };

    // The flat tile of the test above with the skirt the terrain gives its tiles.
    vtest::addMeshObject("SkirtedTile", flatTile(anchor, true), groundMaterial(), plat::Vector3(0.f));

    // South of the tile, 60 degrees steep and rising northwards, both faces.
    const plat::Vector3 corners[] = {local(1750, -300, 1300), local(1850, -300, 1300),
                                     local(1850, -200, 1473), local(1750, -200, 1473)};
    auto slope = std::make_shared<plat::Mesh>();
    slope->setVertices({corners[0], corners[1], corners[2], corners[3]});
    slope->setUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    slope->setTriangles({0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
    slope->recalculateNormals();
    slope->recalculateBounds();
    vtest::addMeshObject("SteepGround", slope, groundMaterial(), plat::Vector3(0.f));

    // Below the ground's level, south of the tile, looking north at its south skirt.
    const plat::Vector3 eye = local(2000, -700, 1250);
    plat::Camera* cam = skyCamera(anchor, eye, glm::normalize(local(2000, 1000, 1250) - eye));

    auto at = [&](const plat::Image& img, const plat::Vector3& p) {
        const plat::Vector3 s = cam->worldToScreenPoint(p);
        return vtest::pixelAt(img, static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const plat::Vector3 wall = local(2300, 0, 1300), steep = local(1800, -250, 1386);

    plat::Image img = shot(h, *target);
    EXPECT_TRUE(vtest::near(at(img, wall), kGround, 0.03f)) << "the skirt, without clipping";
    EXPECT_TRUE(vtest::near(at(img, steep), kGround, 0.03f));

    // A sphere around the middle of the south edge holds both.
    VL_TrackPreviewService::publishClipGlobals(local(2000, 0, kHeight), 1000.f, true);
    img = shot(h, *target);
    EXPECT_TRUE(vtest::near(at(img, wall), kSky, 0.03f)) << vtest::describe(at(img, wall));
    EXPECT_TRUE(vtest::near(at(img, steep), kGround, 0.03f)) << vtest::describe(at(img, steep));

    target->detach();
    plat::Shader::clearGlobals();
    plat::RenderSettings::reset();
}

} // namespace
