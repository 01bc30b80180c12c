// Lines drawn by the GPU (headless, Mesa): the same width in pixels near and far, and a line of the
// see-through layer that shows behind a ridge through the see-through effect of the camera.
#include "engine/render/PostProcessDepthSeeTrough.h"
#include "layers/features/ConstantThicknessLineRenderer.h"
#include "layers/features/LineSegment.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/render/HeadlessGl.h"
#include "tests/support/render/RenderScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plat::Color;
using plat::Vector3;

const Color kBackground{0.f, 0.f, 0.4f, 1.f};
const Color kLine{1.f, 0.f, 0.f, 1.f};
const Color kRidge{0.5f, 0.5f, 0.5f, 1.f};

class LineRenderTest : public ::testing::Test {
protected:
    vtest::SceneHarness h;
    std::unique_ptr<plat::HeadlessTarget> target;
    plat::Camera* cam = nullptr;

    void makeCamera() {
        cam = vtest::addCamera("Main", {0, 0, 0});
        cam->setClearFlags(plat::CameraClearFlags::SolidColor);
        cam->setBackgroundColor(kBackground);
        cam->setNearClipPlane(0.5f);
        cam->setFarClipPlane(5000.f);
    }
    ConstantThicknessLineRenderer* line(std::vector<Vector3> pts, float width, int layer = 0) {
        auto* obj = plat::SceneObject::create("Line");
        auto* r = obj->addComponent<ConstantThicknessLineRenderer>();
        r->setColor(kLine.r, kLine.g, kLine.b, kLine.a);
        r->setWidth(width);
        r->setLayer(layer);
        r->setPoints(pts);
        return r;
    }
    plat::Image frame() {
        plat::Image img;
        EXPECT_TRUE(target->readPixels(img));
        return img;
    }
    // Line-coloured pixels in column x between rows y0 and y1 (bottom-left origin).
    static int redRun(const plat::Image& img, int x, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            if (vtest::near(vtest::pixelAt(img, x, y), kLine, 0.1f)) ++n;
        return n;
    }
    int screenY(const Vector3& p) const { return static_cast<int>(cam->worldToScreenPoint(p).y); }
};

TEST_F(LineRenderTest, ALineKeepsItsPixelWidthNearAndFar) {
    VTEST_HEADLESS_GL(t, 200, 200);
    target = std::move(t);
    target->attach(h.world());
    makeCamera();
    // 2.5 fiftieths of 200 pixels: 10 pixels wide, at 10 and at 1000 units.
    line({{-50, 2, 10}, {0, 2, 10}, {50, 2, 10}}, 2.5f);
    line({{-5000, -300, 1000}, {5000, -300, 1000}}, 2.5f);
    h.step();
    const plat::Image img = frame();
    const int nearY = screenY({0, 2, 10}), farY = screenY({0, -300, 1000});
    ASSERT_GT(nearY - farY, 30);
    const int nearRun = redRun(img, 100, nearY - 15, nearY + 15);
    const int farRun = redRun(img, 100, farY - 15, farY + 15);
    EXPECT_NEAR(nearRun, 10, 2);
    EXPECT_NEAR(farRun, 10, 2);
    EXPECT_NEAR(nearRun, farRun, 1);
    EXPECT_TRUE(vtest::near(vtest::pixelAt(img, 100, (nearY + farY) / 2), kBackground, 0.05f));
}

TEST_F(LineRenderTest, ASeeThroughLineBehindARidgeStillShows) {
    VTEST_HEADLESS_GL(t, 200, 200);
    target = std::move(t);
    target->attach(h.world());
    makeCamera();
    auto ridgeMat = std::make_shared<plat::Material>("Unlit/Color");
    ridgeMat->setColor(kRidge);
    vtest::addMeshObject("Ridge", vtest::makeQuad(60, 20), ridgeMat, {0, -5, 50});
    // Two lines behind the ridge: one on the see-through layer, one on the default layer.
    line({{-100, 0, 100}, {100, 0, 100}}, 2.5f, plat::layers::DepthSeeTroughTerrain);
    line({{-100, -10, 100}, {100, -10, 100}}, 2.5f, 0);
    cam->sceneObject().addComponent<PostProcessDepthSeeTrough>();
    h.step(2);
    const plat::Image img = frame();
    const int seeY = screenY({0, 0, 100}), plainY = screenY({0, -10, 100});
    EXPECT_GE(redRun(img, 100, seeY - 8, seeY + 8), 8) << "the see-through line shows over the ridge";
    EXPECT_EQ(redRun(img, 100, plainY - 3, plainY + 3), 0) << "the plain line stays hidden";
    EXPECT_TRUE(vtest::near(vtest::pixelAt(img, 100, plainY), kRidge, 0.05f));
    // Beside the ridge, the see-through line shows over the background as well.
    EXPECT_GE(redRun(img, 10, screenY({-95, 0, 100}) - 8, screenY({-95, 0, 100}) + 8), 8);
    EXPECT_TRUE(vtest::near(vtest::pixelAt(img, 100, 190), kBackground, 0.05f));
}

} // namespace
