// A steep fixture tile drawn with the tiles' own terrain material into a headless GL target: each
// shading switch colours the ground it is about (the 42 degree west-facing ramp, the flat top, the
// snow above the altitude, the grid) and leaves it as it was once switched off again.
#include "app/scenes/TileTemplates.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/geo/VL_Location.h"
#include "layers/VL_SlopeVisualisationService.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/render/HeadlessGl.h"
#include "tests/support/render/RenderScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kLat0 = 46.0, kLng0 = 7.0;
constexpr double kBase = 1500.0;  // metres, foot of the ramp
constexpr double kRampDeg = 42.0; // rises eastward over the first kilometre: faces west
constexpr double kSide = 2000.0;  // metres, the fixture's square
constexpr int kCells = 40;
const plat::Color kGround{0.5f, 0.5f, 0.5f, 1};

double metresPerDegLng() {
    return 111320.0 * std::cos(kLat0 * 3.14159265358979 / 180.0);
}
double heightAt(double east) {
    return kBase + std::tan(kRampDeg * 3.14159265358979 / 180.0) * std::min(east, 1000.0);
}
Vector3d globePoint(double east, double north, double height) {
    VL_Location loc(static_cast<float>(kLat0 + north / 111320.0),
                    static_cast<float>(kLng0 + east / metresPerDegLng()), static_cast<float>(height));
    return KaltoCoordinatesConverter::KaltoLocation2CartesianCoords(loc);
}

struct TerrainShadingRender : ::testing::Test {
    vtest::SceneHarness h;
    std::unique_ptr<plat::HeadlessTarget> target;
    VL_SlopeVisualisationService* shading = nullptr;
    plat::Camera* cam = nullptr;
    Vector3d anchor;

    void TearDown() override {
        if (target) target->detach();
        plat::Shader::clearGlobals();
        plat::RenderSettings::reset();
    }

    void build() {
        KaltoCoordinatesConverter::initTransformations();
        anchor = globePoint(kSide / 2, kSide / 2, kBase);
        const int n = kCells + 1;
        std::vector<plat::Vector3> vertices;
        std::vector<plat::Vector2> uvs;
        std::vector<std::uint32_t> tris;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const double e = kSide * j / kCells, no = kSide * i / kCells;
                vertices.push_back(plat::Vector3(globePoint(e, no, heightAt(e)) - anchor));
                uvs.emplace_back(static_cast<float>(j) / kCells, static_cast<float>(i) / kCells);
            }
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                const auto sw = static_cast<std::uint32_t>(i + j * n), nw = sw + 1,
                           se = static_cast<std::uint32_t>(i + (j + 1) * n), ne = se + 1;
                tris.insert(tris.end(), {sw, nw, ne, sw, ne, se});
            }
        auto mesh = std::make_shared<plat::Mesh>();
        mesh->setVertices(std::move(vertices));
        mesh->setUV(std::move(uvs));
        mesh->setTriangles(std::move(tris));
        mesh->recalculateNormals();
        mesh->recalculateBounds();
        // The tiles' own material, on a plain grey ground so the shading alone changes colours.
        auto material = std::make_shared<plat::Material>(*vallora::tileMaterial());
        auto grey = std::make_shared<plat::Texture>(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                grey->setPixel(x, y, kGround);
        grey->apply();
        material->setMainTexture(grey);
        ASSERT_EQ(material->shader()->name(), "Kalto/KaltoTerrain");
        vtest::addMeshObject("SteepTile", mesh, material, plat::Vector3(0.f));
        // What the camera's up-vector helper sets every frame on the map.
        plat::Shader::setGlobalVector("_VL_WorldCenter", plat::Vector4(plat::Vector3(-anchor), 0.f));
        shading = VL_SlopeVisualisationService::Instance();
        const Vector3d up = glm::normalize(anchor);
        cam = vtest::addCamera("Main", plat::Vector3(up * 3000.0), plat::Vector3(-up));
        cam->setClearFlags(plat::CameraClearFlags::SolidColor);
        cam->setBackgroundColor({0, 0, 0, 1});
        cam->setNearClipPlane(10.f);
        cam->setFarClipPlane(50000.f);
    }

    plat::Image shot() {
        h.step();
        plat::Image img;
        EXPECT_TRUE(target->readPixels(img));
        return img;
    }
    plat::Color at(const plat::Image& img, double east, double north) {
        const Vector3d p = globePoint(east, north, heightAt(east)) - anchor;
        const plat::Vector3 s = cam->worldToScreenPoint(plat::Vector3(p));
        return vtest::pixelAt(img, static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

TEST_F(TerrainShadingRender, EachSwitchColoursItsGroundAndOffRestoresIt) {
    VTEST_HEADLESS_GL(t, 200, 200);
    target = std::move(t);
    target->attach(h.world());
    build();

    const plat::Image plain = shot();
    const plat::Color ramp = at(plain, 500, 1000), top = at(plain, 1500, 1000);
    ASSERT_TRUE(vtest::near(ramp, kGround, 0.03f)) << vtest::describe(ramp); // not the error shader
    ASSERT_TRUE(vtest::near(top, kGround, 0.03f)) << vtest::describe(top);

    // Slopes: the 40 to 45 degree class is red; the flat top stays grey.
    shading->enableSlopes();
    plat::Image img = shot();
    const plat::Color steep = at(img, 500, 1000);
    EXPECT_GT(steep.r, kGround.r + 0.1f) << vtest::describe(steep);
    EXPECT_LT(steep.g, kGround.g - 0.15f) << vtest::describe(steep);
    EXPECT_TRUE(vtest::near(at(img, 1500, 1000), kGround, 0.03f));
    shading->disableSlopes();
    EXPECT_TRUE(vtest::near(at(shot(), 500, 1000), ramp, 0.01f));

    // Flats: the top turns blue, the ramp does not.
    shading->enableFlatTerrain();
    img = shot();
    EXPECT_GT(at(img, 1500, 1000).b, kGround.b + 0.15f) << vtest::describe(at(img, 1500, 1000));
    EXPECT_TRUE(vtest::near(at(img, 500, 1000), kGround, 0.03f));
    shading->disableFlatTerrain();

    // Aspects: the ramp faces west, so E leaves it alone and W marks it.
    shading->enableOrient("E");
    EXPECT_TRUE(vtest::near(at(shot(), 500, 1000), kGround, 0.03f));
    shading->disableOrient("E");
    shading->enableOrient("W");
    img = shot();
    EXPECT_GT(at(img, 500, 1000).b, kGround.b + 0.1f) << vtest::describe(at(img, 500, 1000));
    EXPECT_TRUE(vtest::near(at(img, 1500, 1000), kGround, 0.03f)); // flat ground has no aspect
    shading->disableAllOrient();

    // Snow above 2000 m: the top (about 2400 m) is white, the foot of the ramp (1500 m) is not.
    shading->setSnowCoverAltitude(2000);
    shading->enableSnowCover();
    img = shot();
    EXPECT_GT(at(img, 1500, 1000).r, 0.9f) << vtest::describe(at(img, 1500, 1000));
    EXPECT_TRUE(vtest::near(at(img, 100, 1000), kGround, 0.03f)) << vtest::describe(at(img, 100, 1000));
    // The automatic snow line follows the layer's snow mask, which this tile lacks: no snow.
    shading->setAutomaticSnowcoverMode(true);
    EXPECT_TRUE(vtest::near(at(shot(), 1500, 1000), kGround, 0.03f));
    shading->disableSnowCover();

    // The grid darkens some pixels of the tile and none are lighter.
    shading->enableTerrainGrid();
    img = shot();
    int darker = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const plat::Color was = vtest::pixelAt(plain, x, y), now = vtest::pixelAt(img, x, y);
            if (now.r < was.r - 0.1f) ++darker;
            EXPECT_LE(now.r, was.r + 0.01f);
        }
    EXPECT_GT(darker, 10);
    shading->disableTerrainGrid();
    img = shot();
    EXPECT_TRUE(vtest::near(at(img, 1500, 1000), top, 0.01f));
}

} // namespace
