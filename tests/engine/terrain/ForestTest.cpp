// Forest billboards: mask blocks per tile, tree placement on a seeded grid, the billboard mesh, the
// ground height under a tree and the camera heading for the tree shader.
#include "engine/terrain/BilinearInterpolationUtils.h"
#include "engine/terrain/KaltoGenerateForest4Tile.h"
#include "engine/terrain/KaltoSampleTerrainSplatMap.h"
#include "engine/terrain/KaltoSetMatrix.h"
#include "engine/terrain/KaltoTreeMaterial.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/storage/Preferences.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// An RGBA mask of side n; `green(x, yFromBottom)` gives each pixel's green byte.
template <typename F>
std::shared_ptr<plat::Image> mask(int n, F green) {
    auto img = std::make_shared<plat::Image>(n, n, plat::PixelFormat::RGBA8);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Row 0 of the image is its top row, so the bottom-based y is flipped here. With n =
            // 4, y = 0 lands in row 3. Without the flip a mask that varies with y would be stored
            // upside down.
            std::uint8_t* p = img->row(n - 1 - y) + 4 * x;
            // Red and blue get fixed values of their own, so code that reads the wrong channel
            // gives a wrong number.
            p[0] = 10;
            p[1] = static_cast<std::uint8_t>(green(x, y));
            p[2] = 20;
            p[3] = 255;
        }
    return img;
}

// Members are built in the order of their declaration: the data folder and the scene harness exist
// before the constructor body creates objects, and they go last. The two raw pointers belong to
// scene objects and must not be used after the scene ends.
struct ForestScene {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    KaltoSampleTerrainSplatMap* splat = nullptr;
    KaltoGenerateForest4Tile* forest = nullptr;

    ForestScene(std::shared_ptr<plat::Image> m, int res, GoogleTile starter, float tileWidth = 10000.f) {
        // Preferences outlive a scene. A ForestDensity set by another test would otherwise change
        // the number of trees here.
        plat::Preferences::resetForTests();
        splat = plat::SceneObject::create("Splat")->addComponent<KaltoSampleTerrainSplatMap>();
        splat->splatmap = std::move(m);
        splat->splatMapRes = res;
        splat->starterTileInfo = std::make_shared<GoogleTile>(starter);
        auto* trees = plat::SceneObject::create("Trees")->addComponent<KaltoTreeMaterial>();
        trees->treeMaterial = std::make_shared<plat::Material>("Unlit/Texture");
        plat::SceneObject* tile = plat::SceneObject::create("Tile");
        // The x and z scale is the tile width in metres; the tests pass the same width to
        // GenerateTrees.
        tile->transform().setLocalScale(plat::Vector3(tileWidth, 1, tileWidth));
        forest = tile->addComponent<KaltoGenerateForest4Tile>();
    }
    // Null until a forest object exists under the tile. The raw pointer does not keep the mesh
    // alive, so fetch it again after each GenerateTrees.
    const plat::Mesh* mesh() const {
        plat::SceneObject* mf = forest->sceneObject().find("MF_forest");
        return mf ? mf->getComponent<plat::MeshRenderer>()->mesh().get() : nullptr;
    }
};

const std::vector<float> kFlat(4, 100.f); // 2 x 2 grid at 100 m

TEST(Forest, DefaultDensityGivesAtMostSeventyBySeventyTrees) {
    {
        // The block ends this scene before the small one begins. Two splat maps alive together
        // would not work, because the second removes itself.
        ForestScene s(mask(64, [](int, int) { return 255; }), 64, GoogleTile(0, 0, 0));
        EXPECT_EQ(s.forest->treeNumber, 5000);
        s.forest->GenerateTrees(kFlat, 10000.f, GoogleTile(0, 0, 0));
        // 5000 trees on a square grid give 70 whole trees a side, since the root of 5000 is about
        // 70.7.
        EXPECT_EQ(s.forest->treePosArray.size(), 70u * 70u);
        const plat::Mesh* m = s.mesh();
        ASSERT_NE(m, nullptr);
        // Each tree is a quad: 4 vertices and two triangles, so 6 indices.
        EXPECT_EQ(m->vertexCount(), 4u * 4900u);
        EXPECT_EQ(m->triangles().size(), 6u * 4900u);
        EXPECT_EQ(m->validate(), "");
        // The range is half open, and on opposite sides for the two axes: x may equal -5000 but
        // not 5000, z may equal 5000 but not -5000. The flat grid makes every height 100.
        for (const plat::Vector3& p : s.forest->treePosArray) {
            ASSERT_GE(p.x, -5000.f);
            ASSERT_LT(p.x, 5000.f);
            ASSERT_GT(p.z, -5000.f);
            ASSERT_LE(p.z, 5000.f);
            ASSERT_FLOAT_EQ(p.y, 100.f);
        }
    }
    // A small tile: the jitter pushes the last row and column out, and they are skipped.
    ForestScene small(mask(64, [](int, int) { return 255; }), 64, GoogleTile(0, 0, 0), 100.f);
    // 70 trees over 100 m stand about 1.4 m apart, against about 143 m on the large tile, so the
    // jitter matters far more here.
    small.forest->GenerateTrees(kFlat, 100.f, GoogleTile(0, 0, 0));
    EXPECT_LT(small.forest->treePosArray.size(), 4900u);
    EXPECT_GT(small.forest->treePosArray.size(), 0u);
}

TEST(Forest, TheDensityPreferenceAndTheSeedDecideTheTrees) {
    // Pixels 0 to 31 of 64 are the western half, which is local x below 0 on a tile centred on its
    // origin.
    ForestScene s(mask(64, [](int x, int) { return x < 32 ? 255 : 0; }), 64, GoogleTile(0, 0, 0));
    s.forest->GenerateTrees(kFlat, 10000.f, GoogleTile(0, 0, 0));
    // A copy, because the next GenerateTrees replaces the contents of treePosArray.
    const std::vector<plat::Vector3> first = s.forest->treePosArray;
    ASSERT_FALSE(first.empty());
    for (const plat::Vector3& p : first)
        ASSERT_LT(p.x, 0.f) << "trees only where the western half is green";
    s.forest->GenerateTrees(kFlat, 10000.f, GoogleTile(0, 0, 0));
    EXPECT_EQ(s.forest->treePosArray, first) << "same seed, same forest";
    s.forest->seed = 7;
    s.forest->GenerateTrees(kFlat, 10000.f, GoogleTile(0, 0, 0));
    EXPECT_NE(s.forest->treePosArray, first);
    EXPECT_EQ(s.forest->sceneObject().childCount(), 1u) << "the forest object is reused";

    plat::Preferences::setFloat("ForestDensity", 0.01f);
    // The preference must be set before the component is added: treeNumber is read back at once,
    // with no frame between.
    auto* other = plat::SceneObject::create("Tile 2")->addComponent<KaltoGenerateForest4Tile>();
    EXPECT_EQ(other->treeNumber, 100);
}

TEST(Forest, AMaskNowhereGreenerThanTheThresholdGivesAnEmptyMesh) {
    ForestScene s(mask(64, [](int, int) { return 150; }), 64, GoogleTile(0, 0, 0));
    s.forest->GenerateTrees(kFlat, 10000.f, GoogleTile(0, 0, 0));
    EXPECT_TRUE(s.forest->treePosArray.empty());
    const plat::Mesh* m = s.mesh();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->vertexCount(), 0u);
    // With no trees there are no points to span, so the bounds must come out as zero and not as
    // leftovers of a minimum and maximum search.
    EXPECT_EQ(m->bounds().center, plat::Vector3(0));
    EXPECT_EQ(m->bounds().extents, plat::Vector3(0));
}

TEST(Forest, BillboardVerticesCarryCornerAnchorAndPicture) {
    ForestScene s(mask(4, [](int, int) { return 255; }), 4, GoogleTile(0, 0, 0));
    // BuildMesh works from treePosArray alone, so the positions can be set by hand without a
    // placement run.
    s.forest->treePosArray = {{1, 2, 3}, {-5, 0, 9}};
    std::shared_ptr<plat::Mesh> m = s.forest->BuildMesh();
    ASSERT_EQ(m->vertexCount(), 8u);
    // A vertex holds only its corner offset from the tree, 10 to each side; the tree's own place
    // travels in the normal.
    EXPECT_EQ(m->vertices()[0], plat::Vector3(-10, -10, 0));
    EXPECT_EQ(m->vertices()[2], plat::Vector3(10, 10, 0));
    EXPECT_EQ(m->uv()[2], plat::Vector2(0.5f, 0.5f));
    // Vertex 5 belongs to the second tree (vertices 4 to 7), which stands at (-5, 0, 9). The
    // anchor is raised by 10, half the height, so the lower corners at -10 end on the ground.
    EXPECT_EQ(m->normals()[5], plat::Vector3(-5, 10, 9));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(m->colors()[static_cast<std::size_t>(4 + c)], m->colors()[4]) << "one picture per tree";
    const plat::Color pic = m->colors()[0];
    // Red and green are each 0 or 0.5, which makes four possible pictures, each half the texture
    // wide and high, as the uv limit of 0.5 shows.
    EXPECT_TRUE((pic.r == 0 || pic.r == 0.5f) && (pic.g == 0 || pic.g == 0.5f));
    // The bounds span the tree positions, not the billboard corners: x runs from -5 to 1, y from 0
    // to 2 and z from 3 to 9.
    EXPECT_EQ(m->bounds().center, plat::Vector3(-2, 1, 6));
    EXPECT_EQ(m->bounds().size(), plat::Vector3(6, 2, 6));
}

TEST(Forest, ATileTwoLevelsDownSamplesAQuarterBlockFromTheBottomLeft) {
    constexpr int kRes = 4096;
    // Every pixel's green tells its column and row (mod 256): the block's origin is checked exactly.
    auto img = mask(kRes, [](int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 13) & 0xff); });
    // Two levels down the starter splits into 4 x 4, so a block is 4096 / 4 = 1024 pixels wide.
    // Column is 33 - 8 * 4 = 1, row is 22 - 5 * 4 = 2 from the north, which is row 1 from the
    // bottom.
    ForestScene s(img, kRes, GoogleTile(8, 5, 4));
    // Zoom 6, column 1 and row 2 of the 4 x 4 below the starter: pixels from (1024, 1024) up.
    const std::vector<plat::Color> block = s.splat->sampleSplat4Tile(GoogleTile(33, 22, 6));
    ASSERT_EQ(block.size(), 1024u * 1024u);
    // Same formula as the mask. One pixel to the right adds 7 and one up adds 13, so swapped rows
    // and columns give other values.
    auto g = [](int x, int y) { return static_cast<float>((x * 7 + y * 13) & 0xff) / 255.f; };
    EXPECT_FLOAT_EQ(block[0].g, g(1024, 1024));
    EXPECT_FLOAT_EQ(block[1].g, g(1025, 1024));
    EXPECT_FLOAT_EQ(block[1024].g, g(1024, 1025)) << "rows from the bottom";
    EXPECT_FLOAT_EQ(block.back().g, g(2047, 2047));
    EXPECT_FLOAT_EQ(block[0].r, 10.f / 255.f);
    // Outside the starter tile, or above it: nothing.
    EXPECT_TRUE(s.splat->sampleSplat4Tile(GoogleTile(40, 22, 6)).empty());
    // This is the parent of the starter: 8 / 2 = 4 and 5 / 2 = 2, rounded down.
    EXPECT_TRUE(s.splat->sampleSplat4Tile(GoogleTile(4, 2, 3)).empty());
    // 13 levels down, 4096 pixels are shared by 8192 tiles a side, half a pixel each.
    EXPECT_TRUE(s.splat->sampleSplat4Tile(GoogleTile(8 << 13, 5 << 13, 17)).empty()) << "below one pixel";
}

TEST(Forest, ASecondMaskOrMaterialRemovesItself) {
    ForestScene s(mask(4, [](int, int) { return 255; }), 4, GoogleTile(0, 0, 0));
    // A handle turns false once its object is destroyed, which a raw pointer could not show.
    plat::Handle<plat::SceneObject> second = plat::SceneObject::create("Splat 2");
    second->addComponent<KaltoSampleTerrainSplatMap>();
    plat::Handle<plat::SceneObject> secondTrees = plat::SceneObject::create("Trees 2");
    secondTrees->addComponent<KaltoTreeMaterial>();
    s.h.step();
    EXPECT_FALSE(second);
    EXPECT_FALSE(secondTrees);
    EXPECT_EQ(KaltoSampleTerrainSplatMap::Instance(), s.splat);
}

TEST(Forest, BilinearHeightFollowsTheRowMajorGrid) {
    // 3 x 3 over 200 m: H(c, r) = 10 c + 100 r.
    std::vector<float> h(9);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            h[static_cast<std::size_t>(c + 3 * r)] = static_cast<float>(10 * c + 100 * r);
    struct Case {
        float x, y, want;
    };
    // Cells are 100 m wide. At (50, 50) the corners 0, 10, 100 and 110 average to 55; (150, 100)
    // is column 1.5, row 1, so 15 + 100. The point (200, 200) lies on the last sample, with no
    // cell beyond it.
    for (const Case& c : {Case{0, 0, 0}, Case{100, 0, 10}, Case{50, 50, 55}, Case{150, 100, 115},
                          Case{200, 200, 220}, Case{199.9f, 0, 19.99f}}) {
        EXPECT_NEAR(BilinearInterpolationUtils::interpolateHeight(h, 200.f, c.x, c.y), c.want, 1e-3f)
            << c.x << " " << c.y;
    }
    // Neither grid has a cell to interpolate in: an empty one gives 0 and a single sample gives
    // its own height.
    EXPECT_EQ(BilinearInterpolationUtils::interpolateHeight(std::vector<float>{}, 10.f, 1, 1), 0.f);
    EXPECT_EQ(BilinearInterpolationUtils::interpolateHeight(std::vector<float>{7.f}, 10.f, 1, 1), 7.f);
}

TEST(Forest, TheCameraHeadingReachesTheTreeShader) {
    constexpr float pi = std::numbers::pi_v<float>;
    // The results are 180 degrees minus the heading, in radians and wrapped to half a turn either
    // way: -90 gives 270, which becomes -90, and 450 gives -270, which becomes 90.
    EXPECT_NEAR(KaltoSetMatrix::yCameraRot(0), pi, 1e-6f);
    EXPECT_NEAR(KaltoSetMatrix::yCameraRot(90), pi / 2, 1e-6f);
    EXPECT_NEAR(KaltoSetMatrix::yCameraRot(-90), -pi / 2, 1e-6f);
    EXPECT_NEAR(KaltoSetMatrix::yCameraRot(450), pi / 2, 1e-5f);
    vtest::SceneHarness h;
    plat::SceneObject* cam = plat::SceneObject::create("Camera");
    cam->transform().setEulerAngles(plat::Vector3(0, 90, 0));
    cam->addComponent<KaltoSetMatrix>();
    auto* camera = cam->addComponent<KaltoTreeMaterial>(); // any component stands for the camera here
    h.step();
    h.world().dispatchPreRender(*camera);
    EXPECT_NEAR(plat::Shader::getGlobalFloat("_yCameraRot"), pi / 2, 1e-4f);
}

} // namespace
