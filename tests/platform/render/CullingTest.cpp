/*
 * Checks which renderers count as visible and what a null backend counts as uploaded, drawn and
 * still held. Tests place quads before a camera, change something and step the harness, because
 * visibility is worked out during a step, while bounds answer at once. Tests that attach a backend
 * read its running counts between steps and detach it before it goes out of scope. The render
 * system itself lives only as long as something uses it, which the last test follows.
 */
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/render/RenderScene.h"

#include <gtest/gtest.h>

namespace {

using plat::Vector3;

class CullingTest : public ::testing::Test {
protected:
    CullingTest() {
        h.world().screen().width = 160;
        h.world().screen().height = 120;
        material = std::make_shared<plat::Material>("Unlit/Color");
        quad = vtest::makeQuad(2, 2);
    }
    // Renderers made here share one mesh and one material, which the upload counts below rely on.
    plat::MeshRenderer* at(const char* name, Vector3 pos) {
        return vtest::addMeshObject(name, quad, material, pos);
    }

    vtest::SceneHarness h;
    std::shared_ptr<plat::Material> material;
    std::shared_ptr<plat::Mesh> quad;
};

TEST_F(CullingTest, VisibilityFollowsTheFrustumWithoutAGpu) {
    plat::Camera* cam = vtest::addCamera("Cam", {0, 0, 0});
    cam->setFarClipPlane(100.f);
    auto* front = at("Front", {0, 0, 10});
    auto* behind = at("Behind", {0, 0, -10});
    // A 60 degree view at 4:3 reaches about 7.7 units to each side at depth 10, far short of x =
    // 60.
    auto* aside = at("Aside", {60, 0, 10});
    auto* far = at("Far", {0, 0, 150});
    auto* edge = at("Edge", {0, 0, 100.5f}); // turned edge-on: its box reaches inside the far plane
    // The 2 unit wide quad now spans z from 99.5 to 101.5 and so crosses the far plane at 100.
    // Unturned, it would lie flat at 100.5, wholly beyond it.
    edge->transform().setRotation(plat::angleAxis(90.f, plat::vec::up));
    h.step();
    EXPECT_TRUE(front->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FALSE(aside->isVisible());
    EXPECT_FALSE(far->isVisible());
    EXPECT_TRUE(edge->isVisible());
    ASSERT_NE(plat::RenderSystem::find(h.world()), nullptr);
    EXPECT_EQ(plat::RenderSystem::find(h.world())->visibleCount(), 2u);

    // Turning the camera round swaps them, the next frame.
    cam->transform().setRotation(plat::lookRotation(plat::vec::back));
    // No step has run since the turn, so this is still the last frame's answer.
    EXPECT_TRUE(front->isVisible());
    h.step();
    EXPECT_FALSE(front->isVisible());
    EXPECT_TRUE(behind->isVisible());
}

TEST_F(CullingTest, DrawingSwitchActiveStateLayersAndCamerasAllCount) {
    plat::Camera* cam = vtest::addCamera("Cam", {0, 0, 0});
    auto* r = at("Tile", {0, 0, 10});
    h.step();
    ASSERT_TRUE(r->isVisible());

    r->setEnabled(false);
    h.step();
    EXPECT_FALSE(r->isVisible());
    // Each switch is put back before the next is tried, so only one cause can hide the tile at a
    // time.
    r->setEnabled(true);

    r->sceneObject().setActive(false);
    h.step();
    EXPECT_FALSE(r->isVisible());
    // The box is there for inactive objects too.
    EXPECT_EQ(r->bounds().center, Vector3(0, 0, 10));
    EXPECT_EQ(r->bounds().size(), Vector3(2, 2, 0));
    r->sceneObject().setActive(true);

    r->sceneObject().setLayer(plat::layers::UI);
    cam->setCullingMask(plat::kAllLayers & ~plat::layerBit(plat::layers::UI));
    h.step();
    EXPECT_FALSE(r->isVisible());
    // A second camera that draws the layer makes it visible again.
    plat::Camera* ui = vtest::addCamera("UiCam", {0, 0, 0});
    ui->setCullingMask(plat::layerBit(plat::layers::UI));
    h.step();
    EXPECT_TRUE(r->isVisible());
    ui->setEnabled(false);
    h.step();
    EXPECT_FALSE(r->isVisible());
    cam->setEnabled(false);
    // With the mask open to all layers again, only the disabled cameras can be what hides the
    // tile.
    cam->setCullingMask(plat::kAllLayers);
    h.step();
    EXPECT_FALSE(r->isVisible()); // no enabled camera at all
}

TEST_F(CullingTest, WorldBoundsFollowTheTransform) {
    auto* r = at("Tile", {5, 0, 0});
    r->transform().setLocalScale({3, 1, 1});
    r->transform().setRotation(plat::angleAxis(90.f, plat::vec::up));
    // Read without a step. Scaling makes the quad 6 wide along x, and the quarter turn then lays
    // that width along z, giving a box of 0 x 2 x 6.
    plat::Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 5.f, 1e-5f);
    EXPECT_NEAR(b.size().x, 0.f, 1e-5f); // the quad's plane turned to face x
    EXPECT_NEAR(b.size().z, 6.f, 1e-5f);
    EXPECT_NEAR(b.size().y, 2.f, 1e-5f);
}

TEST_F(CullingTest, NullBackendCountsUploadsAndDraws) {
    plat::NullRenderBackend backend;
    plat::RenderSystem::attachBackend(h.world(), backend);
    vtest::addCamera("Cam", {0, 0, 0});
    auto tex = vtest::quadrantTexture(4, 4, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1});
    material->setMainTexture(tex);
    auto* a = at("A", {-2, 0, 10});
    at("B", {2, 0, 10});
    at("Hidden", {0, 0, -10});
    h.step();
    // A reference, so the later checks see the counts move on with each step.
    const plat::RenderStats& s = backend.stats();
    EXPECT_EQ(s.meshUploads, 1); // the two renderers share one mesh
    EXPECT_EQ(s.textureUploads, 1);
    // The quad behind the camera is culled and costs no draw call.
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(s.cameraPasses, 1);
    EXPECT_EQ(s.gpuMeshes, 1);
    h.step(3);
    EXPECT_EQ(s.meshUploads, 1);
    EXPECT_EQ(s.textureUploads, 1);
    // Draw calls add up over frames: 2 from the first step and 3 * 2 from the next three.
    EXPECT_EQ(s.drawCalls, 8);

    // Changes reach the GPU copy once each.
    quad->setVertices(quad->vertices());
    tex->setPixel(0, 0, {0, 0, 0, 1});
    h.step();
    // Setting the same vertices again still counts as a change and costs one upload.
    EXPECT_EQ(s.meshUploads, 2);
    EXPECT_EQ(s.textureUploads, 1); // not applied yet
    tex->apply();
    h.step();
    EXPECT_EQ(s.textureUploads, 2);

    // A released GPU copy is made again at the next draw.
    tex->releaseGpu();
    // The count drops at once, without a step.
    EXPECT_EQ(s.gpuTextures, 0);
    h.step();
    EXPECT_EQ(s.gpuTextures, 1);
    EXPECT_EQ(s.textureUploads, 3);

    // An own mesh for one renderer is one more GPU mesh; destroying it gives it back.
    a->setMesh(vtest::makeQuad(1, 1));
    h.step();
    // B still draws the shared quad, so A's new mesh comes on top of it.
    EXPECT_EQ(s.gpuMeshes, 2);
    plat::destroy(&a->sceneObject());
    h.step();
    EXPECT_EQ(s.gpuMeshes, 1);
    // Only B is left to draw: A is destroyed and Hidden lies behind the camera.
    EXPECT_EQ(backend.lastFrame().size(), 1u);
    // The backend is a local while the world belongs to the fixture and outlives it, so the world
    // has to let go of it here.
    plat::RenderSystem::detachBackend(h.world());
}

TEST_F(CullingTest, LiveCountsReturnToTheirStartAfterObjectsGo) {
    plat::NullRenderBackend backend;
    plat::RenderSystem::attachBackend(h.world(), backend);
    vtest::addCamera("Cam", {0, 0, 0});
    h.step();
    // Counted after a first step, so whatever the fixture, camera and render system hold is part
    // of the baseline.
    const auto meshes0 = plat::Mesh::liveCount(), textures0 = plat::Texture::liveCount();
    for (int cycle = 0; cycle < 3; ++cycle) {
        std::vector<plat::SceneObject*> made;
        for (int i = 0; i < 20; ++i) {
            // A copy for each object, with its own texture; sharing the material would leave fewer
            // than 20 textures on the GPU.
            auto m = std::make_shared<plat::Material>(*material);
            m->setMainTexture(vtest::quadrantTexture(2, 2, {}, {}, {}, {}));
            // Depths run from 5 to 24, all ahead of the camera, so each object is drawn and its
            // mesh and texture uploaded.
            const plat::Vector3 at{0, 0, 5.f + static_cast<float>(i)};
            made.push_back(&vtest::addMeshObject("T", vtest::makeQuad(), m, at)->sceneObject());
        }
        h.step();
        EXPECT_EQ(backend.stats().gpuMeshes, 20);
        EXPECT_EQ(backend.stats().gpuTextures, 20);
        for (auto* o : made)
            plat::destroy(o);
        // The local shared pointers ended with the inner loop, so after the destroys and this step
        // nothing should hold the meshes and textures.
        h.step();
        EXPECT_EQ(plat::Mesh::liveCount(), meshes0);
        EXPECT_EQ(plat::Texture::liveCount(), textures0);
        EXPECT_EQ(backend.stats().gpuMeshes, 0);
        EXPECT_EQ(backend.stats().gpuTextures, 0);
    }
    plat::RenderSystem::detachBackend(h.world());
}

TEST_F(CullingTest, RenderSystemGoesWithItsLastUser) {
    plat::Camera* cam = vtest::addCamera("Cam", {0, 0, 0});
    EXPECT_NE(plat::RenderSystem::find(h.world()), nullptr);
    plat::destroy(&cam->sceneObject());
    // The system goes together with the only camera, with no step needed.
    EXPECT_EQ(plat::RenderSystem::find(h.world()), nullptr);
    h.step(); // no hook left behind
    plat::NullRenderBackend backend;
    plat::RenderSystem::attachBackend(h.world(), backend);
    h.step();
    // Attaching a backend brings a system back without a camera: the frame is counted, but there
    // is no camera pass.
    EXPECT_EQ(backend.stats().frames, 1);
    EXPECT_EQ(backend.stats().cameraPasses, 0);
    plat::RenderSystem::detachBackend(h.world());
    // Here the backend was the last user, so detaching it removes the system again.
    EXPECT_EQ(plat::RenderSystem::find(h.world()), nullptr);
}

} // namespace
