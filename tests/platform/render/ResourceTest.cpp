/*
 * Checks meshes, textures, materials and shaders through their public calls. Where drawing
 * matters, a test attaches a counting backend to the harness's world, adds a camera and a mesh
 * object, steps the world and reads upload and draw counts. Such a test detaches the backend at
 * its end, because the local backend is destroyed before the harness declared above it. Log
 * captures are set up before the action whose messages are counted.
 */
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/render/RenderScene.h"

#include <gtest/gtest.h>

namespace {

using plat::Vector3;

TEST(Mesh, NormalsFaceTheClockwiseSideAndBoundsCoverTheVertices) {
    auto q = vtest::makeQuad(4, 2);
    ASSERT_EQ(q->normals().size(), 4u);
    for (const Vector3& n : q->normals())
        EXPECT_EQ(n, Vector3(0, 0, -1));
    EXPECT_EQ(q->bounds().center, Vector3(0, 0, 0));
    EXPECT_EQ(q->bounds().size(), Vector3(4, 2, 0));

    // A tent of two faces: the shared edge gets the mean of both normals.
    plat::Mesh tent;
    // Faces (0,1,2) and (0,2,3) share the edge from vertex 0 to vertex 2. Their edge cross
    // products are (0,1,-1) and (0,-1,-1), which add up to (0,0,-2), so the shared vertices get
    // the normal (0,0,-1). Vertex 1 belongs to the first face alone and keeps that slanted normal
    // at unit length.
    tent.setVertices({{0, 0, 0}, {0, 1, 1}, {1, 0, 0}, {0, -1, 1}});
    tent.setTriangles({0, 1, 2, 0, 2, 3});
    tent.recalculateNormals();
    EXPECT_NEAR(tent.normals()[0].z, -1.f, 1e-5f);
    EXPECT_NEAR(tent.normals()[0].y, 0.f, 1e-5f);
    EXPECT_NEAR(glm::length(tent.normals()[1]), 1.f, 1e-5f);
    tent.recalculateBounds();
    EXPECT_EQ(tent.bounds().min(), Vector3(0, -1, 0));
    EXPECT_EQ(tent.bounds().max(), Vector3(1, 1, 1));
}

TEST(Mesh, NoLongerReadableAfterUploadKeepsDrawingAndBounds) {
    vtest::SceneHarness h;
    vtest::LogCapture log;
    plat::NullRenderBackend backend;
    plat::RenderSystem::attachBackend(h.world(), backend);
    vtest::addCamera("Cam", {0, 0, 0});
    auto mesh = vtest::makeQuad();
    const auto v0 = mesh->version();
    // Passing true gives up the readable copy: vertices() is empty from here on, yet the vertex
    // count and the bounds stay known.
    mesh->uploadMeshData(true);
    EXPECT_FALSE(mesh->isReadable());
    EXPECT_GT(mesh->version(), v0);
    EXPECT_TRUE(mesh->vertices().empty());
    // The write is refused and logged. Had it been taken, the count below would be 1 instead of 4.
    mesh->setVertices({{0, 0, 0}});
    EXPECT_TRUE(log.contains("no longer readable"));
    EXPECT_EQ(mesh->vertexCount(), 4u);

    vtest::addMeshObject("Q", mesh, std::make_shared<plat::Material>("Unlit/Color"), {0, 0, 5});
    h.step(2);
    // Two frames draw the mesh twice but upload it once, since its version does not change between
    // them.
    EXPECT_EQ(backend.stats().meshUploads, 1);
    EXPECT_EQ(backend.stats().drawCalls, 2);
    EXPECT_TRUE(mesh->vertexData().empty()); // the CPU copy went with the upload
    EXPECT_EQ(mesh->bounds().size(), Vector3(1, 1, 0));
    // A clone cannot bring back vertices that the source no longer hands out.
    EXPECT_TRUE(mesh->clone()->vertices().empty());
    plat::RenderSystem::detachBackend(h.world());
}

TEST(Mesh, BrokenMeshesAreNotDrawnAndSayWhyOnce) {
    vtest::SceneHarness h;
    vtest::LogCapture log;
    plat::NullRenderBackend backend;
    plat::RenderSystem::attachBackend(h.world(), backend);
    vtest::addCamera("Cam", {0, 0, 0});
    auto bad = vtest::makeQuad();
    bad->name = "Broken";
    // The quad has vertices 0 to 3, so index 7 points past the end and the whole mesh is left out
    // of drawing.
    bad->setTriangles({0, 1, 7});
    auto* r = vtest::addMeshObject("Q", bad, std::make_shared<plat::Material>("Unlit/Color"), {0, 0, 5});
    // Three frames meet the same broken mesh, yet one log line is expected, so the message must
    // not repeat per frame.
    h.step(3);
    EXPECT_EQ(backend.stats().drawCalls, 0);
    auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](auto& l) {
                                return l.find("\"Broken\" not drawn: index 7 out of range") !=
                                       std::string::npos;
                            }),
              1);
    EXPECT_TRUE(r->isVisible()); // culling is about the box, not the contents
    // New valid indices are enough to make the mesh drawable again; the renderer and its material
    // are not touched.
    bad->setTriangles({0, 1, 2});
    h.step();
    EXPECT_EQ(backend.stats().drawCalls, 1);

    auto mismatch = vtest::makeQuad();
    // One UV for four vertices is accepted by the setter and reported by validate(), which returns
    // the reason as text.
    mismatch->setUV({{0, 0}});
    EXPECT_NE(mismatch->validate().find("1 UVs for 4 vertices"), std::string::npos);
    plat::RenderSystem::detachBackend(h.world());
}

TEST(Texture, PixelsRunBottomUpAndImagesAreFlipped) {
    plat::Image img(2, 2, plat::PixelFormat::RGBA8);
    img.row(0)[0] = 200;     // top-left red
    // A pixel takes four bytes, so 4 + 1 is the green byte of the second pixel in the row.
    img.row(1)[4 + 1] = 100; // bottom-right green
    auto t = plat::Texture::fromImage(img, "img");
    ASSERT_TRUE(t);
    // Image row 0 is the top one while texture y counts from the bottom: with two rows, image row
    // 0 lands at y 1 and row 1 at y 0. toImage() flips back, so the bytes match the source again.
    EXPECT_NEAR(t->getPixel(0, 1).r, 200 / 255.f, 1e-6f);
    EXPECT_NEAR(t->getPixel(1, 0).g, 100 / 255.f, 1e-6f);
    EXPECT_EQ(t->toImage().pixels, img.pixels);

    plat::Image heights(3, 1, plat::PixelFormat::R32F);
    // Float pixels are kept as they are, not scaled to 0..1 like the byte channels above.
    heights.setFloat(2, 0, 1234.5f);
    auto ht = plat::Texture::fromImage(heights);
    EXPECT_EQ(ht->format(), plat::TextureFormat::R32F);
    EXPECT_FLOAT_EQ(ht->getPixel(2, 0).r, 1234.5f);
    EXPECT_EQ(plat::Texture::fromImage(plat::Image{}), nullptr);
}

TEST(Texture, DestroyEndsItForEveryHolder) {
    // Counting starts from a baseline, so textures that are already alive elsewhere do not disturb
    // the test.
    const auto live0 = plat::Texture::liveCount();
    auto t = std::make_shared<plat::Texture>(8, 8);
    std::weak_ptr<plat::Texture> weak = t;
    EXPECT_EQ(plat::Texture::liveCount(), live0 + 1);
    auto borrowed = t; // a material slot that does not own it
    // destroy() takes effect although two shared pointers still hold the object: the pixels go and
    // the live count drops at once. Releasing the pointers later must not lower the count a second
    // time.
    t->destroy();
    EXPECT_FALSE(borrowed->alive());
    EXPECT_TRUE(borrowed->pixels().empty());
    EXPECT_EQ(plat::Texture::liveCount(), live0);
    t.reset();
    borrowed.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(plat::Texture::liveCount(), live0);
    // Three bytes cannot fill a 2 by 2 texture, so the data is refused with false.
    EXPECT_FALSE(std::make_shared<plat::Texture>(2, 2)->setPixels(std::vector<std::uint8_t>(3)));
}

TEST(Material, ValuesScaleOffsetAndOwnCopies) {
    vtest::SceneHarness h;
    auto shared = std::make_shared<plat::Material>("Unlit/Texture");
    EXPECT_TRUE(shared->shader()->isSupported());
    shared->setVector("_TileCenterPos", {1, 2, 3, 0});
    shared->setFloat("_SnowHeight", 1000.f);
    shared->setInt("_Flag", 1);
    EXPECT_EQ(shared->getVector("_TileCenterPos"), plat::Vector4(1, 2, 3, 0));
    EXPECT_FLOAT_EQ(shared->getFloat("_Flag"), 1.f); // numbers convert
    EXPECT_EQ(shared->getTextureScale("_MainTex"), plat::Vector2(1, 1));
    shared->setMainTextureScale({0.25f, 0.25f});
    shared->setMainTextureOffset({0.75f, 0.f});
    // Scale and offset share one vector under the texture's name plus _ST: scale in x and y,
    // offset in z and w.
    EXPECT_EQ(shared->getVector("_MainTex_ST"), plat::Vector4(0.25f, 0.25f, 0.75f, 0.f));

    auto* a = vtest::addMeshObject("A", vtest::makeQuad(), shared, {0, 0, 0});
    auto* b = vtest::addMeshObject("B", vtest::makeQuad(), shared, {0, 0, 0});
    // The first material() call gives this renderer a copy and puts it in its shared slot. The
    // value 5 therefore stays with a, while the original keeps 1000 and b still uses it.
    a->material()->setFloat("_SnowHeight", 5.f); // a's own copy from now on
    EXPECT_NE(a->sharedMaterial(), shared);
    EXPECT_FLOAT_EQ(shared->getFloat("_SnowHeight"), 1000.f);
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(a->material(), a->material()); // copied once
    // The copy starts with the values the original held, here the scale and offset set before.
    EXPECT_EQ(a->sharedMaterial()->getVector("_MainTex_ST"), plat::Vector4(0.25f, 0.25f, 0.75f, 0.f));
}

TEST(Shader, UnknownNamesFallBackToTheErrorShaderAndLogOnce) {
    vtest::LogCapture log;
    auto m1 = std::make_shared<plat::Material>("Nope/Missing");
    auto m2 = std::make_shared<plat::Material>("Nope/Missing");
    EXPECT_TRUE(m1->shader()->isErrorShader());
    // Both materials get the same error shader object, and the second request for the missing name
    // adds no further log line.
    EXPECT_EQ(m1->shader(), m2->shader());
    auto lines = log.lines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](auto& l) { return l.find("\"Nope/Missing\" not found") != std::string::npos; }),
        1);
    // find() is used here without a null check: a malformed or path-like name also yields the
    // error shader.
    for (const char* bad : {"../secret", "/etc/passwd", "a/../../b", "", "x\ny"})
        EXPECT_TRUE(plat::Shader::find(bad)->isErrorShader()) << bad;
    EXPECT_EQ(plat::Shader::find("Unlit/Texture"), plat::Shader::find("Unlit/Texture"));
}

TEST(Shader, DirectivesSetStateAndDefaults) {
    plat::RenderState st;
    std::vector<std::pair<int, plat::ShaderValue>> defs;
    // A directive starts with //! and may be indented; the line with a space before the
    // exclamation mark is skipped as a plain comment. State goes into st, and defaults are
    // appended to defs in source order.
    plat::Shader::parseDirectives(
        "//! queue Transparent\n  //! blend alpha\n//! zwrite off\n//! ztest always\n"
        "//! cull off\n//! default _Color 1 0.5 0 1\n//! default _Scale 2.5\n"
        "//! default _Mask black\n// ! not a directive\nvoid main() {}\n",
        st, defs);
    EXPECT_EQ(st.queue, plat::renderQueue::Transparent);
    EXPECT_EQ(st.blend, plat::BlendMode::Alpha);
    EXPECT_FALSE(st.zwrite);
    EXPECT_EQ(st.ztest, plat::DepthTest::Always);
    EXPECT_EQ(st.cull, plat::CullMode::Off);
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(plat::shaderValueVector(defs[0].second), plat::Vector4(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(plat::shaderValueFloat(defs[1].second), 2.5f);
    // The word black becomes a texture, unlike the numeric defaults before it. get_if gives null
    // for another kind of value, so both the variant and the pointer inside it are checked.
    auto* tex = std::get_if<std::shared_ptr<plat::Texture>>(&defs[2].second);
    ASSERT_TRUE(tex && *tex);
    EXPECT_EQ((*tex)->getPixel(0, 0), (plat::Color{0, 0, 0, 1}));

    EXPECT_EQ(plat::Shader::find("Skybox/Gradient")->renderQueue(), plat::renderQueue::Background);
    EXPECT_EQ(plat::Shader::find("Unlit/Texture")->state().cull, plat::CullMode::Back);
}

TEST(Shader, GlobalValuesConvertBetweenKinds) {
    plat::Shader::setGlobalInt("_VL_EnableARMode", 0);
    plat::Shader::setGlobalVector("_VL_WorldUpVector", {0, 1, 0, 0});
    plat::Shader::setGlobalFloat("_Fade", 0.6f);
    EXPECT_EQ(plat::Shader::getGlobalInt("_VL_EnableARMode"), 0);
    EXPECT_EQ(plat::Shader::getGlobalVector("_VL_WorldUpVector"), plat::Vector4(0, 1, 0, 0));
    // 0.6 reads as 1, so the conversion to int rounds instead of cutting off.
    EXPECT_EQ(plat::Shader::getGlobalInt("_Fade"), 1);
    EXPECT_FLOAT_EQ(plat::Shader::getGlobalFloat("_Unset"), 0.f);
    // Globals outlive a single material, so clearing them also keeps these values out of later
    // tests.
    plat::Shader::clearGlobals();
    EXPECT_FLOAT_EQ(plat::Shader::getGlobalFloat("_Fade"), 0.f);
}

} // namespace
