#include "platform/image/ImageCodec.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/storage/Files.h"
#include "tests/support/PeakResident.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/render/HeadlessGl.h"
#include "tests/support/render/RenderScene.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <fstream>

// Under AddressSanitizer freed blocks wait in its quarantine and every block has shadow memory: the
// peak then tells about the sanitizer, not about the program.
#if defined(__SANITIZE_ADDRESS__)
#define VALLORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VALLORA_ASAN 1
#endif
#endif

namespace {

using plat::Color;
using plat::Vector3;

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};
const Color kBackground{0.2f, 0.4f, 0.6f, 1};

#define EXPECT_PIXEL(img, x, y, expected)                                                                    \
    do {                                                                                                     \
        const Color got_ = vtest::pixelAt((img), (x), (y));                                                  \
        EXPECT_TRUE(vtest::near(got_, (expected)))                                                           \
            << "at (" << (x) << ", " << (y) << ") got " << vtest::describe(got_) << " want "                 \
            << vtest::describe(expected);                                                                    \
    } while (0)

class GlRenderTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (target) target->detach();
        plat::Shader::clearGlobals();
        plat::RenderSettings::reset();
    }
    // A camera at the origin looking along +z and a 4 x 4 quad 10 units ahead with a quadrant texture.
    plat::MeshRenderer* texturedQuad() {
        cam = vtest::addCamera("Main", {0, 0, 0});
        cam->setClearFlags(plat::CameraClearFlags::SolidColor);
        cam->setBackgroundColor(kBackground);
        auto mat = std::make_shared<plat::Material>("Unlit/Texture");
        mat->setMainTexture(vtest::quadrantTexture(2, 2, kRed, kGreen, kBlue, kWhite));
        return vtest::addMeshObject("Quad", vtest::makeQuad(4, 4), mat, {0, 0, 10});
    }
    plat::Image frame() {
        plat::Image img;
        EXPECT_TRUE(target->readPixels(img));
        return img;
    }
    // The screen pixel of a world point, as the CPU camera computes it.
    std::pair<int, int> screenOf(const Vector3& world) const {
        const Vector3 s = cam->worldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }

    vtest::SceneHarness h;
    std::unique_ptr<plat::HeadlessTarget> target;
    plat::Camera* cam = nullptr;
};

// A wireframe camera draws the triangles' edges only: inside a triangle the background shows, on its
// edge the quad's colour.
TEST_F(GlRenderTest, AWireframeCameraDrawsEdgesOnly) {
    VTEST_HEADLESS_GL(t, 160, 120);
    target = std::move(t);
    target->attach(h.world());
    texturedQuad();
    const Vector3 inside{1.5f, -0.5f, 10}; // on no edge and no diagonal
    cam->setWireframe(true);
    h.step();
    plat::Image img = frame();
    auto [ix, iy] = screenOf(inside);
    EXPECT_PIXEL(img, ix, iy, kBackground);
    auto [ex, ey] = screenOf({2, -0.5f, 10}); // the right edge, in the green quadrant
    bool edgeDrawn = false;
    for (int dx = -2; dx <= 2; ++dx)
        edgeDrawn = edgeDrawn || vtest::near(vtest::pixelAt(img, ex + dx, ey), kGreen);
    EXPECT_TRUE(edgeDrawn);
    cam->setWireframe(false);
    h.step();
    img = frame();
    EXPECT_PIXEL(img, ix, iy, kGreen);
}

TEST_F(GlRenderTest, TexturedQuadGivesItsColoursWhereTheCameraMathPutsThem) {
    VTEST_HEADLESS_GL(t, 160, 120);
    target = std::move(t);
    target->attach(h.world());
    auto* quad = texturedQuad();
    h.step();
    plat::Image img = frame();
    ASSERT_EQ(img.width, 160);
    // Quadrant centres: bottom-left red, bottom-right green, top-left blue, top-right white.
    const std::pair<Vector3, Color> expect[] = {
        {{-1, -1, 10}, kRed}, {{1, -1, 10}, kGreen}, {{-1, 1, 10}, kBlue}, {{1, 1, 10}, kWhite}};
    for (auto& [world, colour] : expect) {
        auto [x, y] = screenOf(world);
        EXPECT_PIXEL(img, x, y, colour);
    }
    EXPECT_PIXEL(img, 2, 2, kBackground);
    EXPECT_PIXEL(img, 157, 117, kBackground);
    // Just inside and outside the quad's right edge.
    auto [ex, ey] = screenOf({2, 0.5f, 10});
    EXPECT_PIXEL(img, ex - 2, ey, kWhite);
    EXPECT_PIXEL(img, ex + 2, ey, kBackground);

    // Texture scale and offset pick the top-right quadrant for the whole quad.
    quad->material()->setMainTextureScale({0.5f, 0.5f});
    quad->material()->setMainTextureOffset({0.5f, 0.5f});
    h.step();
    img = frame();
    for (auto& [world, colour] : expect) {
        auto [x, y] = screenOf(world);
        EXPECT_PIXEL(img, x, y, kWhite);
    }
}

TEST_F(GlRenderTest, SkyCameraFirstThenADepthOnlyCamera) {
    VTEST_HEADLESS_GL(t, 160, 120);
    target = std::move(t);
    target->attach(h.world());
    texturedQuad();
    // The sky camera draws first and leaves depth behind: a red wall nearer than the quad.
    plat::Camera* sky = vtest::addCamera("Sky", {0, 0, 0});
    sky->setDepth(-1);
    sky->setClearFlags(plat::CameraClearFlags::Skybox);
    constexpr int kSkyLayer = 9;
    sky->setCullingMask(plat::layerBit(kSkyLayer));
    auto wallMat = std::make_shared<plat::Material>("Unlit/Color");
    wallMat->setColor(kRed);
    auto* wall = vtest::addMeshObject("Wall", vtest::makeQuad(3, 3), wallMat, {0, 0, 5});
    wall->sceneObject().setLayer(kSkyLayer);
    cam->setClearFlags(plat::CameraClearFlags::DepthOnly);
    cam->setCullingMask(plat::kAllLayers & ~plat::layerBit(kSkyLayer));
    h.step();
    plat::Image img = frame();

    // The quad wins over the nearer wall: the second camera cleared the depth.
    auto [bx, by] = screenOf({1, 1, 10});
    EXPECT_PIXEL(img, bx, by, kWhite);
    // Around the quad the sky stays (no background colour: the second camera kept the colours).
    const Color top = vtest::pixelAt(img, 80, 118), bottom = vtest::pixelAt(img, 80, 1);
    EXPECT_FALSE(vtest::near(top, kBackground, 0.05f)) << vtest::describe(top);
    EXPECT_GT(top.b, top.r + 0.2f) << "the sky above is blue, " << vtest::describe(top);
    EXPECT_LT(std::abs(bottom.r - bottom.b), 0.15f)
        << "the ground below is grey, " << vtest::describe(bottom);
    // The wall shows outside the quad but inside its own square: closer than nothing drawn later.
    auto [wx, wy] = screenOf({1.4f, 0, 5});
    auto [qx, qy] = screenOf({2, 0, 10});
    ASSERT_GT(wx, qx) << "the wall reaches past the quad on screen";
    EXPECT_PIXEL(img, (wx + qx) / 2, wy, kRed);
}

TEST_F(GlRenderTest, SolidColourAndSolidShaders) {
    VTEST_HEADLESS_GL(t, 64, 64);
    target = std::move(t);
    target->attach(h.world());
    cam = vtest::addCamera("Main", {0, 0, 0});
    cam->setClearFlags(plat::CameraClearFlags::SolidColor);
    cam->setBackgroundColor(kBackground);
    h.step();
    plat::Image img = frame();
    EXPECT_PIXEL(img, 0, 0, kBackground);
    EXPECT_PIXEL(img, 63, 63, kBackground);
    EXPECT_EQ(img.rgbaAt(10, 10), 0x336699FFu);

    // Vertex colours times the material colour; a missing shader draws magenta.
    auto mesh = vtest::makeQuad(2, 4);
    mesh->setColors(std::vector<Color>(4, Color{1, 1, 0, 1}));
    auto solid = std::make_shared<plat::Material>("Unlit/Color");
    solid->setColor({0.5f, 1, 1, 1});
    vtest::addMeshObject("Left", mesh, solid, {-1.5f, 0, 10});
    vtest::addMeshObject("Right", vtest::makeQuad(2, 4), std::make_shared<plat::Material>("Nope/Missing"),
                         {1.5f, 0, 10});
    h.step();
    img = frame();
    auto [lx, ly] = screenOf({-1.5f, 0, 10});
    auto [rx, ry] = screenOf({1.5f, 0, 10});
    EXPECT_PIXEL(img, lx, ly, (Color{0.5f, 1, 0, 1}));
    EXPECT_PIXEL(img, rx, ry, (Color{1, 0, 1, 1}));
}

TEST_F(GlRenderTest, GlobalValuesReachShadersAndMaterialsOverrideThem) {
    vtest::TempDataFolder shaders;
    std::filesystem::create_directories(shaders.path() / "Test");
    std::ofstream(shaders.path() / "Test" / "Globals.glsl") << R"(//! cull off
#ifdef VERTEX
layout(location = 0) in vec3 vl_Vertex;
uniform mat4 vl_ObjectToWorld;
uniform mat4 vl_MatrixVP;
void main() { gl_Position = vl_MatrixVP * vl_ObjectToWorld * vec4(vl_Vertex, 1.0); }
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform int _VL_EnableARMode;
uniform float _Dim;
out vec4 vl_FragColor;
void main() { vl_FragColor = vec4(_Tint.rgb * (_VL_EnableARMode == 1 ? 1.0 : _Dim), 1.0); }
#endif
)";
    plat::Shader::setSearchFolder(shaders.path());
    VTEST_HEADLESS_GL(t, 64, 64);
    target = std::move(t);
    target->attach(h.world());
    cam = vtest::addCamera("Main", {0, 0, 0});
    cam->setClearFlags(plat::CameraClearFlags::SolidColor);
    auto shared = std::make_shared<plat::Material>("Test/Globals");
    ASSERT_TRUE(shared->shader()->isSupported());
    vtest::addMeshObject("A", vtest::makeQuad(2, 2), shared, {-1.2f, 0, 10});
    auto* b = vtest::addMeshObject("B", vtest::makeQuad(2, 2), shared, {1.2f, 0, 10});
    b->material()->setVector("_Tint", {0, 0, 1, 1});
    plat::Shader::setGlobalVector("_Tint", {0, 1, 0, 1});
    plat::Shader::setGlobalInt("_VL_EnableARMode", 0);
    plat::Shader::setGlobalFloat("_Dim", 0.5f);
    h.step();
    plat::Image img = frame();
    auto [ax, ay] = screenOf({-1.2f, 0, 10});
    auto [bx, by] = screenOf({1.2f, 0, 10});
    EXPECT_PIXEL(img, ax, ay, (Color{0, 0.5f, 0, 1}));
    EXPECT_PIXEL(img, bx, by, (Color{0, 0, 0.5f, 1}));
    plat::Shader::setGlobalFloat("_VL_EnableARMode", 1.f); // a float feeds the int uniform
    h.step();
    img = frame();
    EXPECT_PIXEL(img, ax, ay, kGreen);
    EXPECT_PIXEL(img, bx, by, kBlue);
    plat::Shader::setSearchFolder({});
}

TEST_F(GlRenderTest, ScreenshotsAreTheFrameAsPngAndGpuCopiesAreCounted) {
    VTEST_HEADLESS_GL(t, 96, 64);
    target = std::move(t);
    target->attach(h.world());
    auto* quad = texturedQuad();
    h.step(2);
    const plat::RenderStats& s = target->backend().stats();
    EXPECT_EQ(s.meshUploads, 1);
    EXPECT_EQ(s.textureUploads, 1);
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(s.gpuMeshes, 1);

    vtest::TempDataFolder dir;
    const auto file = dir.path() / "shot.png";
    ASSERT_THAT(target->saveScreenshot(file), vtest::IsOk());
    auto bytes = plat::readFile(file);
    ASSERT_TRUE(bytes.ok()) << bytes.error().message;
    auto png = plat::decodePng(*bytes);
    ASSERT_TRUE(png.ok()) << png.error().message;
    EXPECT_EQ(png->pixels, frame().pixels);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1); // no temporary left
    std::ofstream(dir.path() / "file") << "x";
    auto refused = target->saveScreenshot(dir.path() / "file" / "shot.png");
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.error().message.empty());

    plat::destroy(&quad->sceneObject());
    h.step();
    EXPECT_EQ(s.gpuMeshes, 0);
    EXPECT_EQ(s.gpuTextures, 0);
}

TEST_F(GlRenderTest, HeadlessRunStepsTheWorldAndWritesTheShot) {
    VTEST_HEADLESS_GL(t, 64, 48);
    target = std::move(t);
    texturedQuad();
    vtest::TempDataFolder dir;
    plat::RunOptions run;
    run.frames = 3;
    run.screenshot = dir.path() / "run.png";
    h.world().time().targetFrameRate = 1; // a window's cap; headless keeps its fixed step
    EXPECT_EQ(target->run(h.world(), run), 0);
    EXPECT_EQ(h.world().time().frameCount, 3);
    EXPECT_FLOAT_EQ(h.world().time().unscaledDeltaTime, 1.f / 60.f);
    EXPECT_EQ(h.world().screen().width, 64);
    EXPECT_TRUE(std::filesystem::file_size(run.screenshot) > 100);
}

// A flat grid of cells x cells squares, w units a side, centred, facing a camera on -z.
std::shared_ptr<plat::Mesh> denseGrid(int cells, float w) {
    auto m = std::make_shared<plat::Mesh>();
    const int n = cells + 1;
    std::vector<Vector3> v;
    std::vector<plat::Vector2> uv;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float fx = static_cast<float>(i) / static_cast<float>(cells),
                        fy = static_cast<float>(j) / static_cast<float>(cells);
            v.emplace_back((fx - 0.5f) * w, (fy - 0.5f) * w, 0.f);
            uv.emplace_back(fx, fy);
        }
    std::vector<std::uint32_t> tri;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const auto a = static_cast<std::uint32_t>(i + j * n), b = a + static_cast<std::uint32_t>(n);
            tri.insert(tri.end(), {a, b, b + 1, a, b + 1, a + 1}); // clockwise seen from -z
        }
    m->setVertices(std::move(v));
    m->setUV(std::move(uv));
    m->setTriangles(std::move(tri));
    m->recalculateNormals();
    m->recalculateBounds();
    return m;
}

TEST_F(GlRenderTest, AHeadlessRunKeepsTheDriversQueueOfFramesShort) {
    // Each frame draws eight screen-filling grids on top of each other: more to rasterise than to
    // submit, so a run that never waits for its frames leaves the driver a queue that grows with
    // every frame (Mesa's software rasteriser held gigabytes of draws). Here the peak must not grow
    // with the frame count.
    VTEST_HEADLESS_GL(t, 640, 480);
    target = std::move(t);
    cam = vtest::addCamera("Main", {0, 0, 0});
    cam->setClearFlags(plat::CameraClearFlags::SolidColor);
    auto mat = std::make_shared<plat::Material>("Unlit/Texture");
    mat->setMainTexture(vtest::quadrantTexture(2, 2, kRed, kGreen, kBlue, kWhite));
    for (int layer = 0; layer < 8; ++layer)
        vtest::addMeshObject("Grid", denseGrid(32, 12.f), mat, {0, 0, 10});
    plat::RunOptions warmUp;
    warmUp.frames = 3; // shaders compiled, mesh and texture uploaded
    ASSERT_EQ(target->run(h.world(), warmUp), 0);

    const bool reset = vtest::resetPeakResident();
    const std::int64_t before = vtest::peakResidentBytes();
    plat::RunOptions run;
    run.frames = 200;
    ASSERT_EQ(target->run(h.world(), run), 0);
    const std::int64_t growth = vtest::peakResidentBytes() - before;
    EXPECT_EQ(h.world().time().frameCount, 203);
    const plat::Image img = frame();
    auto [x, y] = screenOf({-1, -1, 10});
    EXPECT_PIXEL(img, x, y, kRed); // the frames were drawn
#ifdef VALLORA_ASAN
    GTEST_SKIP() << "peak growth not checked under AddressSanitizer (" << (growth >> 20) << " MiB)";
#endif
    if (!reset) GTEST_SKIP() << "the kernel keeps the peak of the whole process; growth not measurable";
    EXPECT_LT(growth, std::int64_t{96} << 20) << "peak grew by " << (growth >> 20) << " MiB";
}

TEST_F(GlRenderTest, AUiHookDrawsOverTheSceneAndIsInTheScreenshot) {
    VTEST_HEADLESS_GL(t, 64, 48);
    target = std::move(t);
    texturedQuad();
    // A UI pass stands in here as a scissored clear of the top-left corner, after the scene.
    int seenWidth = 0;
    h.world().addFrameHook(plat::FramePhase::UI, [&] {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        seenWidth = viewport[2];
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 38, 10, 10);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    vtest::TempDataFolder dir;
    plat::RunOptions run;
    run.frames = 2;
    run.screenshot = dir.path() / "ui.png";
    ASSERT_EQ(target->run(h.world(), run), 0);
    EXPECT_EQ(seenWidth, 64); // full-size viewport for the UI pass
    auto bytes = plat::readFile(run.screenshot);
    ASSERT_TRUE(bytes.ok());
    auto png = plat::decodePng(*bytes);
    ASSERT_TRUE(png.ok()) << png.error().message;
    EXPECT_PIXEL(*png, 3, 45, (Color{1, 0, 1, 1}));
    EXPECT_PIXEL(*png, 60, 3, kBackground);
    auto [x, y] = screenOf({1, 1, 10});
    EXPECT_PIXEL(*png, x, y, kWhite);
}

} // namespace
