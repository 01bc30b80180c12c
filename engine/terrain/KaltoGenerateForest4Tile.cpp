/*
 * Scatters candidate trees over a tile, keeps those that the forest mask allows and merges them
 * into one mesh. GenerateTrees fills treePosArray and then calls BuildMesh, which reads it and
 * goes on drawing from the same random_. The child object that shows the mesh is created on the
 * first run and reused afterwards.
 */
#include "engine/terrain/KaltoGenerateForest4Tile.h"

#include "engine/terrain/BilinearInterpolationUtils.h"
#include "engine/terrain/KaltoSampleTerrainSplatMap.h"
#include "engine/terrain/KaltoTreeMaterial.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Preferences.h"

#include <algorithm>
#include <cmath>

void KaltoGenerateForest4Tile::awake() {
    // Replaces whatever treeNumber held before. The default density of 0.5 gives 5000 trees.
    treeNumber = static_cast<int>(plat::Preferences::getFloat(kDensityKey, 0.5f) * 10000.f);
}

void KaltoGenerateForest4Tile::GenerateTrees(std::span<const float> heightmap, float tileSize,
                                             const GoogleTile& tile) {
    // Reseeding on each call makes a tile's forest repeatable for the same seed and inputs.
    random_.seed(seed);
    treePosArray.clear();
    const KaltoSampleTerrainSplatMap* splat = KaltoSampleTerrainSplatMap::Instance();
    const std::vector<plat::Color> block = splat ? splat->sampleSplat4Tile(tile) : std::vector<plat::Color>{};
    // The block is square, so its side follows from its size; an empty block gives 0 and skips the
    // planting.
    const int bp = static_cast<int>(std::sqrt(static_cast<double>(block.size())));
    // A density of millions would only build a mesh no one can draw.
    const int m =
        std::clamp(static_cast<int>(std::sqrt(static_cast<double>(std::max(treeNumber, 0)))), 0, 1000);
    const float L = transform().localScale().x;
    std::uniform_int_distribution<int> jitter(0, 14);
    if (bp > 0 && m > 0 && tileSize > 0) {
        const float cell = tileSize / static_cast<float>(bp);
        // m is the number of candidates per side, the whole part of the root: a treeNumber of 5000
        // gives 70, hence at most 4900 trees.
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) {
                // Both jitters are drawn before any test can skip the candidate, so a change of
                // the mask does not shift the other trees.
                const float posX = tileSize / static_cast<float>(m) * static_cast<float>(i) +
                                   static_cast<float>(jitter(random_));
                const float posY = tileSize / static_cast<float>(m) * static_cast<float>(j) +
                                   static_cast<float>(jitter(random_));
                // Jitter can push a candidate in the last rows or columns over the edge, where
                // neither the mask nor the heights apply.
                if (posX >= tileSize || posY >= tileSize) continue;
                const int col = std::min(static_cast<int>(posX / cell), bp - 1);
                // posY runs from the north edge, block rows from the south. With bp = 4 and cell =
                // 100, posY = 30 falls in row 3, the northernmost. The max keeps a rounded
                // quotient from going below row 0.
                const int row = std::max(bp - 1 - static_cast<int>(posY / cell), 0);
                if (block[static_cast<std::size_t>(row * bp + col)].g <= 0.6f) continue;
                treePosArray.emplace_back(
                    posX - L / 2.f,
                    BilinearInterpolationUtils::interpolateHeight(heightmap, tileSize, posX, posY),
                    L / 2.f - posY);
            }
    } else if (!splat) {
        plat::logWarning("KaltoGenerateForest4Tile: no forest mask in the scene; the tile gets no tree");
    }
    // Built even without trees, so that an empty mesh replaces the forest of an earlier call.
    std::shared_ptr<plat::Mesh> mesh = BuildMesh();
    plat::SceneObject* forest = sceneObject().find(kForestObject);
    if (!forest) {
        forest = plat::SceneObject::create(kForestObject, &sceneObject());
        forest->transform().setLocalPosition(plat::Vector3(0, 0, 0));
        // An identity local transform keeps the child's frame equal to the tile's, in which
        // treePosArray is given.
        forest->transform().setLocalRotation(plat::identityQuat());
        forest->transform().setLocalScale(plat::Vector3(1, 1, 1));
        forest->addComponent<plat::MeshRenderer>();
    }
    if (auto* renderer = forest->getComponent<plat::MeshRenderer>()) {
        renderer->setMesh(mesh);
        if (const KaltoTreeMaterial* trees = KaltoTreeMaterial::Instance())
            renderer->setSharedMaterial(trees->treeMaterial);
    }
}

std::shared_ptr<plat::Mesh> KaltoGenerateForest4Tile::BuildMesh() {
    static const plat::Vector3 kCorners[4] = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}};
    // These UVs span one quarter of the atlas; the picture corner stored in the colour selects
    // which. A pick of 0.6, for instance, gives the corner (0, 0.5).
    static const plat::Vector2 kUv[4] = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
    const std::size_t n = treePosArray.size();
    std::vector<plat::Vector3> vertices, normals;
    std::vector<plat::Vector2> uv;
    std::vector<plat::Color> atlas;
    std::vector<std::uint32_t> triangles;
    vertices.reserve(4 * n);
    normals.reserve(4 * n);
    uv.reserve(4 * n);
    atlas.reserve(4 * n);
    triangles.reserve(6 * n);
    std::uniform_real_distribution<float> pick(0.f, 1.f);
    plat::Vector3 lo(0), hi(0);
    for (std::size_t k = 0; k < n; ++k) {
        const plat::Vector3& p = treePosArray[k];
        // Starting the box at the first tree keeps the origin out of it unless trees surround it.
        if (k == 0) lo = hi = p;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        // Continues the sequence where GenerateTrees left it, so a second BuildMesh without
        // reseeding can choose other pictures.
        const float v = pick(random_);
        const plat::Vector2 picture = v <= 0.25f   ? plat::Vector2(0, 0)
                                      : v <= 0.5f  ? plat::Vector2(0.5f, 0)
                                      : v <= 0.75f ? plat::Vector2(0, 0.5f)
                                                   : plat::Vector2(0.5f, 0.5f);
        const plat::Vector3 anchor = p + plat::Vector3(0, 10, 0);
        for (int c = 0; c < 4; ++c) {
            vertices.push_back(kCorners[c]);
            uv.push_back(kUv[c]);
            normals.push_back(anchor);
            atlas.push_back(plat::Color{picture.x, picture.y, 0, 1});
        }
        // The quad as two triangles (the renderer draws triangles only).
        const auto b = static_cast<std::uint32_t>(4 * k);
        // Four vertices per tree: tree 2 starts at b = 8 and gives the triangles 8, 9, 10 and 8,
        // 10, 11.
        triangles.insert(triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    auto mesh = std::make_shared<plat::Mesh>();
    mesh->name = "Forest";
    mesh->setVertices(std::move(vertices));
    mesh->setUV(std::move(uv));
    mesh->setNormals(std::move(normals));
    mesh->setColors(std::move(atlas));
    mesh->setTriangles(std::move(triangles));
    // Set from the tree positions because the vertices hold mere corner offsets: a box computed
    // from those would be 20 m wide around the origin, wherever the trees stand.
    mesh->setBounds(plat::Bounds((lo + hi) * 0.5f, hi - lo));
    return mesh;
}
