// Copying a rendered picture into a texture for sharing: the pixels of the render texture as a
// camera drew them, right way up and opaque, with the current render target as it was before.
#include "platform/render/Camera.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/render/HeadlessGl.h"
#include "tests/support/render/RenderScene.h"
#include "tracks/ExtensionMethod.h"

#include <gtest/gtest.h>

namespace {

using plat::Color;

// Red, green and blue differ within both colours, so swapped channels would show. Their alpha of 1
// is what the copy should hold, not what the cameras clear with.
const Color kSky{0.2f, 0.6f, 0.8f, 1};
const Color kCorner{0.9f, 0.3f, 0.1f, 1};

// One camera clears the whole render texture, a second one only its bottom-left quarter; both
// clear with half alpha, which the copy must not keep.
void drawInto(const std::shared_ptr<plat::RenderTexture>& target) {
    plat::Camera* whole = vtest::addCamera("Whole", {0, 0, 0});
    whole->setClearFlags(plat::CameraClearFlags::SolidColor);
    whole->setBackgroundColor({kSky.r, kSky.g, kSky.b, 0.5f});
    whole->setTargetTexture(target);
    plat::Camera* corner = vtest::addCamera("Corner", {0, 0, 0});
    corner->setClearFlags(plat::CameraClearFlags::SolidColor);
    corner->setBackgroundColor({kCorner.r, kCorner.g, kCorner.b, 0.5f});
    corner->setTargetTexture(target);
    // The rectangle is in fractions of the target: on the 64 by 48 picture it covers x 0 to 31 and
    // y 0 to 23.
    corner->setRect({0, 0, 0.5f, 0.5f});
    // Draws this camera after the other one, whose full clear would otherwise wipe out the corner.
    corner->setDepth(1);
}

TEST(RenderTextureCopy, GivesTheCamerasPixelsAndRestoresTheCurrentTarget) {
    vtest::SceneHarness h;
    VTEST_HEADLESS_GL(gl, 32, 32);
    gl->attach(h.world());
    // Width and height differ, so a copy that mixed them up would fail the size checks.
    auto picture = std::make_shared<plat::RenderTexture>(64, 48, 0, plat::RenderTextureFormat::ARGB32);
    drawInto(picture);
    h.step();

    plat::RenderTexture other(8, 8, 0, plat::RenderTextureFormat::ARGB32);
    // The copy has to restore both no target and a real one. The cast gives both list entries the
    // same pointer type, which the braced list needs.
    for (plat::RenderTexture* before : {static_cast<plat::RenderTexture*>(nullptr), &other}) {
        plat::RenderTexture::setActive(before);
        std::shared_ptr<plat::Texture> copy = ExtensionMethod::toTexture2D(*picture);
        EXPECT_EQ(plat::RenderTexture::active(), before);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->width(), 64);
        EXPECT_EQ(copy->height(), 48);
        EXPECT_TRUE(copy->isReadable());
        EXPECT_NE(copy->filterMode(), plat::FilterMode::Trilinear); // no mipmaps
        struct Probe {
            int x, y;
            Color want;
        };
        // The probes sit on both sides of the corner's edges: 31,23 is its last pixel, 32,0 and
        // 0,24 the first ones outside. In an upside-down copy 0,0 would be sky and 0,24 corner.
        for (const Probe& p : {Probe{0, 0, kCorner}, Probe{31, 23, kCorner}, Probe{32, 0, kSky},
                               Probe{0, 24, kSky}, Probe{63, 47, kSky}}) {
            SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
            const Color c = copy->getPixel(p.x, p.y);
            EXPECT_TRUE(vtest::near(c, p.want)) << vtest::describe(c);
            // Compared exactly, not with a tolerance: the cameras wrote 0.5, and the copy must be
            // fully opaque.
            EXPECT_EQ(c.a, 1.f);
        }
    }
    // The last pass leaves the local texture as the current target, so it is unset before that
    // texture goes out of scope.
    plat::RenderTexture::setActive(nullptr);
    gl->detach();
}

TEST(RenderTextureCopy, FailsCleanlyWithoutPixelsToRead) {
    vtest::SceneHarness h;
    plat::NullRenderBackend backend;
    plat::RenderSystem::attachBackend(h.world(), backend);
    auto picture = std::make_shared<plat::RenderTexture>(16, 16, 0, plat::RenderTextureFormat::ARGB32);
    drawInto(picture);
    h.step();
    plat::RenderTexture other(4, 4, 0, plat::RenderTextureFormat::ARGB32);
    // A target other than null makes it visible whether the failing path restores it too.
    plat::RenderTexture::setActive(&other);
    // Taken after all the set-up, so an equal count afterwards means that the failed copy left no
    // texture behind.
    const auto live = plat::Texture::liveCount();
    vtest::LogCapture log;
    EXPECT_FALSE(ExtensionMethod::toTexture2D(*picture));
    EXPECT_EQ(plat::RenderTexture::active(), &other);
    EXPECT_EQ(plat::Texture::liveCount(), live);
    EXPECT_TRUE(log.contains("not copied"));
    plat::RenderTexture::setActive(nullptr);
    // The backend is declared after the harness and so is destroyed before it. Detaching here
    // keeps the world from outliving a backend it still refers to.
    plat::RenderSystem::detachBackend(h.world());
}

} // namespace
