// The rendering effects of the globe camera, on the null renderer: fog end from the pitch, the
// world vectors handed to shaders before each render, and the see-through effect's cameras and
// pictures as the screen, the output flags and pause change.
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/render/FogRender.h"
#include "engine/render/PostProcessDepthSeeTrough.h"
#include "engine/render/VL_UpdateWorldUpVector.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "tests/support/engine/CameraScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plat::Vector3;
using plat::Vector4;

// The fog end runs in a straight line from 8000 at pitch 270 up to 30000 at 360: 300 gives 8000 +
// 30/90 * 22000 = 15333.33 and 315 gives 19000. Pitches 0 and 90 give the full 30000. -60 must
// match 300, so a negative pitch counts as the same angle within 0 to 360.
TEST(FogRender, FogEndFollowsThePitch) {
    const struct {
        float pitch, end;
    } cases[] = {{270.f, 8000.f},  {300.f, 15333.333f}, {90.f, 30000.f},    {0.f, 30000.f},
                 {315.f, 19000.f}, {359.f, 29755.555f}, {-60.f, 15333.333f}};
    for (const auto& c : cases)
        EXPECT_NEAR(FogRender::fogEndFor(c.pitch), c.end, 0.05f) << c.pitch;

    // The component reads its object's local rotation about X every frame.
    vtest::SceneHarness h;
    // The fog settings are static and would carry over from one test to the next, so they are
    // reset here and again at the end.
    plat::RenderSettings::reset();
    auto* obj = plat::SceneObject::create("RotationTarget");
    obj->addComponent<FogRender>();
    // The expected end changes on each pass (8000, then 15333.33, then 30000), so a component that
    // computed it once at the start would fail on the second pass.
    for (const auto& c : {cases[0], cases[1], cases[2]}) {
        obj->transform().setLocalEulerAngles({c.pitch, 0, 0});
        h.step();
        EXPECT_NEAR(plat::RenderSettings::fogEndDistance, c.end, 0.1f) << c.pitch;
    }
    plat::RenderSettings::reset();
}

class EffectsTest : public ::testing::Test {
protected:
    vtest::SceneHarness h;
    vtest::CameraScene scene{h, {.floatingOrigin = false, .touchScreen = true, .width = 640, .height = 480}};
    // Declared last, so it is destroyed first, while the world in `h` still exists. The world must
    // therefore be detached from it in TearDown, which runs before the members are destroyed.
    plat::NullRenderBackend backend;

    void SetUp() override { plat::RenderSystem::attachBackend(h.world(), backend); }
    void TearDown() override {
        plat::RenderSystem::detachBackend(h.world());
        // Shader globals are static too; without this, vectors set in one test would still be
        // readable in the next.
        plat::Shader::clearGlobals();
    }
};

TEST_F(EffectsTest, WorldVectorsAreSetBeforeEveryRender) {
    scene.camera->sceneObject().addComponent<VL_UpdateWorldUpVector>();
    // The component gets three frames to start up before the checking listener is added, because
    // the listener expects the vectors to be written by the time it is called.
    h.step(3);
    int seen = 0;
    auto id = h.world().preRender().addListener([&](plat::Component& cam) {
        // The event is raised for cameras in general, so others are passed over and `seen` counts
        // just the renders of the scene's camera.
        if (&cam != scene.camera) return;
        ++seen;
        plat::Transform* target = scene.earth->getEllipsoidTargetTransform();
        const Vector3 centre = scene.config->getGlobePositionAsVector3();
        // The up vector is the plain difference between target and globe centre, not scaled to
        // length 1. All five vectors are handed over with w = 0, the positions included.
        EXPECT_EQ(plat::Shader::getGlobalVector("_VL_WorldUpVector"),
                  Vector4(target->position() - centre, 0));
        EXPECT_EQ(plat::Shader::getGlobalVector("_VL_WorldCenter"), Vector4(centre, 0));
        EXPECT_EQ(plat::Shader::getGlobalVector("_VL_EllipsoidPoint"), Vector4(target->position(), 0));
        EXPECT_EQ(plat::Shader::getGlobalVector("_VL_WorldNorth"), Vector4(target->forward(), 0));
        EXPECT_EQ(plat::Shader::getGlobalVector("_VL_Cameradirection"),
                  Vector4(scene.camera->transform().up(), 0));
    });
    for (int i = 0; i < 3; ++i) {
        plat::Shader::clearGlobals(); // set again for every render, not left over
        // Bearings 0, 30 and 60 turn the view between frames, so the expected values are read
        // afresh inside the listener rather than once up front.
        scene.earth->setBearing(30.f * static_cast<float>(i));
        h.step();
    }
    // The listener captures the local `seen` by reference, so it must be gone before the test
    // returns.
    h.world().preRender().removeListener(id);
    // One render of the camera per step. This also proves that the checks in the listener ran at
    // all.
    EXPECT_EQ(seen, 3);
}

class SeeThroughTest : public EffectsTest {
protected:
    PostProcessDepthSeeTrough* effect = nullptr;
    void SetUp() override {
        EffectsTest::SetUp();
        effect = scene.camera->sceneObject().addComponent<PostProcessDepthSeeTrough>();
        // One frame has to pass before the tests may rely on the effect's cameras and pictures.
        h.step();
    }
    // The passes of the last frame that drew into `rt`.
    int passesInto(const plat::RenderTexture* rt) const {
        // The count covers the last frame only, so 1 means drawn once in that frame, and 0 would
        // mean the picture was left as it was.
        int n = 0;
        for (const plat::CameraPass& p : backend.lastPasses())
            if (p.target == rt) ++n;
        return n;
    }
};

TEST_F(SeeThroughTest, TwoChildCamerasDrawTheSeeThroughLayerIntoItsPictures) {
    plat::Camera* depth = effect->depthCamera.get();
    plat::Camera* color = effect->colorCamera.get();
    ASSERT_TRUE(depth && color);
    EXPECT_EQ(depth->sceneObject().name(), "PostProcessDepthSeeTrough_depthCamera");
    EXPECT_EQ(color->sceneObject().name(), "PostProcessDepthSeeTrough_colorCamera");
    EXPECT_EQ(depth->sceneObject().parent(), &scene.camera->sceneObject());
    const plat::LayerMask seeThrough = plat::layerBit(plat::layers::DepthSeeTroughTerrain);
    EXPECT_EQ(depth->cullingMask(), seeThrough);
    EXPECT_EQ(color->cullingMask(), seeThrough);
    // The main camera must leave this layer out. If it drew the layer as well, the terrain meant
    // to be seen through would already be in the main picture.
    EXPECT_EQ(scene.camera->cullingMask() & seeThrough, 0u);
    EXPECT_EQ(color->backgroundColor(), (plat::Color{1, 1, 1, 1}));
    EXPECT_EQ(color->clearFlags(), plat::CameraClearFlags::SolidColor);

    ASSERT_TRUE(effect->depthPicture && effect->colorPicture);
    EXPECT_EQ(effect->depthPicture->colorFormat(), plat::RenderTextureFormat::Depth);
    EXPECT_EQ(effect->depthPicture->depthBits(), 24);
    EXPECT_EQ(effect->colorPicture->colorFormat(), plat::RenderTextureFormat::RGB565);
    EXPECT_EQ(effect->colorPicture->depthBits(), 24);
    EXPECT_EQ(effect->depthPicture->filterMode(), plat::FilterMode::Point);
    EXPECT_EQ(effect->depthPicture->width(), 640);
    EXPECT_EQ(effect->depthPicture->height(), 480);
    // Neither output flag is set here, so there is no raw image, and a frame makes just the one
    // blit to the screen checked below.
    EXPECT_FALSE(effect->finalRawImage);

    // Each frame: the pictures are drawn, the main camera's projection is copied, and the main
    // camera's picture goes through the material to the screen.
    scene.earth->setZoom(20000.f);
    h.step();
    EXPECT_EQ(passesInto(effect->depthPicture.get()), 1);
    EXPECT_EQ(passesInto(effect->colorPicture.get()), 1);
    EXPECT_EQ(depth->projectionMatrix(), scene.camera->projectionMatrix());
    EXPECT_EQ(color->projectionMatrix(), scene.camera->projectionMatrix());
    EXPECT_EQ(depth->farClipPlane(), scene.camera->farClipPlane());
    ASSERT_EQ(backend.lastBlits().size(), 1u);
    // A null destination stands for the screen.
    EXPECT_EQ(backend.lastBlits()[0].destination, nullptr);
    const plat::Material& m = *backend.lastBlits()[0].material;
    EXPECT_EQ(m.shader()->name(), "Custom/DepthSeeTrough");
    // A shader that cannot be found may be replaced by the error shader, so this is checked
    // besides the name.
    EXPECT_FALSE(m.shader()->isErrorShader());
    EXPECT_EQ(m.getTexture("_secondCameraDepth"), effect->depthPicture);
    EXPECT_EQ(m.getTexture("_secondCameraColor"), effect->colorPicture);
    EXPECT_FLOAT_EQ(m.getFloat("_depthRange"), effect->depthRange);
    EXPECT_EQ(m.getInt("_enableColorBlending"), 1);
    EXPECT_EQ(m.getInt("_enableAROutput"), 0);
    EXPECT_TRUE(m.getTexture("_MainTex"));
}

TEST_F(SeeThroughTest, PicturesAreRemadeSwappedInTheFrameTheScreenTurnsPortrait) {
    h.world().screen().width = 480;
    h.world().screen().height = 640;
    h.world().screen().orientation = plat::ScreenOrientation::Portrait;
    // A single step must both remake the pictures and draw into them; a remake that took effect a
    // frame later would fail the pass counts below.
    h.step();
    ASSERT_TRUE(effect->depthPicture);
    EXPECT_EQ(effect->depthPicture->width(), 480);
    EXPECT_EQ(effect->depthPicture->height(), 640);
    EXPECT_EQ(effect->colorPicture->width(), 480);
    // Already drawn in that frame.
    EXPECT_EQ(passesInto(effect->depthPicture.get()), 1);
    EXPECT_EQ(passesInto(effect->colorPicture.get()), 1);

    // A landscape orientation takes the larger side as the width whatever the surface says.
    h.world().screen().orientation = plat::ScreenOrientation::LandscapeRight;
    h.step();
    EXPECT_EQ(effect->depthPicture->width(), 640);
    EXPECT_EQ(effect->depthPicture->height(), 480);
}

TEST_F(SeeThroughTest, TheRawImageExistsExactlyWhileRawOrArOutputIsOn) {
    struct Step {
        bool raw, ar, expected;
    };
    // The order matters, since each row starts from the state the row before left: the image is
    // made when AR goes on, stays while either flag is set, and is dropped when both are off.
    const Step steps[] = {{false, false, false},
                          {false, true, true},
                          {true, true, true},
                          {true, false, true},
                          {false, false, false}};
    for (const Step& s : steps) {
        effect->enableRawImageOutput = s.raw;
        effect->enableAROutput = s.ar;
        h.step();
        EXPECT_EQ(static_cast<bool>(effect->finalRawImage), s.expected) << s.raw << s.ar;
        if (!effect->finalRawImage) continue;
        EXPECT_EQ(effect->finalRawImage->colorFormat(), plat::RenderTextureFormat::ARGB32);
        EXPECT_EQ(effect->finalRawImage->depthBits(), 0);
        EXPECT_EQ(effect->finalRawImage->width(), 640);
        // The composite goes to the screen and into the raw image.
        ASSERT_EQ(backend.lastBlits().size(), 2u);
        EXPECT_EQ(backend.lastBlits()[1].destination, effect->finalRawImage.get());
        // The AR switch in the material follows the AR flag alone; raw output by itself leaves it
        // at 0.
        EXPECT_EQ(backend.lastBlits()[1].material->getInt("_enableAROutput"), s.ar ? 1 : 0);
    }
}

TEST_F(SeeThroughTest, PicturesAreReleasedOnPauseAndMadeAgainOnResume) {
    // The handle is taken before the pause and used again after it, which shows that the camera
    // itself survives and only its picture is exchanged.
    plat::Handle<plat::Camera> depth = effect->depthCamera;
    // No frame is stepped between the pause and the checks, so the release must happen within this
    // call. The same goes for the resume below.
    h.world().setPaused(true);
    EXPECT_FALSE(effect->depthPicture);
    EXPECT_FALSE(effect->colorPicture);
    EXPECT_FALSE(depth->targetTexture());
    EXPECT_FALSE(depth->enabled()); // resting, not drawing into the frame
    h.world().setPaused(false);
    ASSERT_TRUE(effect->depthPicture);
    // The camera must be pointed at the new picture, as its old target went with the release.
    EXPECT_EQ(depth->targetTexture(), effect->depthPicture);
    EXPECT_TRUE(depth->enabled());
    h.step();
    EXPECT_EQ(passesInto(effect->depthPicture.get()), 1);

    effect->enableRawImageOutput = true;
    // The raw image is made during a frame, so this step is needed for the release below to have
    // one to drop.
    h.step();
    effect->releaseAllPictures();
    EXPECT_FALSE(effect->finalRawImage);
    EXPECT_FALSE(effect->depthPicture);
}

} // namespace
