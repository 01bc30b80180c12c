/*
 * Builds the globe's tile objects, one kind per grid resolution, under two template names that
 * share one builder. Registering hands over a lambda holding r; buildTile then puts a shared grid
 * mesh, a shared starting material and the tile components on the object. Mesh and material are
 * cached through weak pointers, so they live as long as something holds them and are made anew
 * after that. KaltoTileInfo receives pointers to the tile's displays and its quadtree node.
 */
#include "app/scenes/TileTemplates.h"

#include "engine/imagery/ImageryDisplay.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/terrain/KaltoTileSkirt.h"
#include "engine/tiles/KaltoFastPools.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "engine/tiles/TileSubDiv.h"
#include "layers/VL_VectorLayerDisplay.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

#include <map>
#include <mutex>

namespace vallora {
namespace {

// Until imagery arrives a tile shows a plain ground colour with its edges drawn, so the quadtree's
// tiles can be told apart.
std::shared_ptr<plat::Material> tileMaterial() {
    static std::weak_ptr<plat::Material> cached;
    if (auto m = cached.lock()) return m;
    constexpr int kSize = 128;
    auto texture = std::make_shared<plat::Texture>(kSize, kSize);
    texture->name = "TileEdges";
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The border is two texels wide: x or y of 0, 1, 126 or 127. Two tiles side by side
            // thus show a line of four.
            const bool edge = x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2;
            texture->setPixel(
                x, y, edge ? plat::Color{0.92f, 0.93f, 0.88f, 1} : plat::Color{0.36f, 0.47f, 0.33f, 1});
        }
    texture->setWrapMode(plat::WrapMode::Clamp);
    texture->setFilterMode(plat::FilterMode::Trilinear);
    texture->apply();
    auto material = std::make_shared<plat::Material>("Kalto/KaltoTerrain");
    material->name = "Tile";
    material->setMainTexture(texture);
    cached = material;
    return material;
}

// The mesh, tileRes and the template's name all have to use the same r, or heights would be laid
// over a grid of another size.
void buildTile(plat::SceneObject& root, int r) {
    auto* renderer = root.addComponent<plat::MeshRenderer>(tileGridMesh(r), tileMaterial());
    auto* info = root.addComponent<KaltoTileInfo>();
    root.addComponent<KaltoTilePosition>();
    auto* imagery = root.addComponent<ImageryDisplay>();
    auto* elevation = root.addComponent<KaltoElevationDisplay>();
    elevation->tileRes = r;
    elevation->addSphereCollider = false;
    auto* node = root.addComponent<TileSubDiv>();
    auto* vector = root.addComponent<VL_VectorLayerDisplay>();
    info->imageryDisplay = imagery;
    info->kaltoElevationDisplay = elevation;
    info->tileSubDiv = node;
    info->vectorLayerDisplay = vector;
    // A template object is not drawn until the quadtree says so.
    renderer->setEnabled(false);
}

} // namespace

// r must be at least 1, since the coordinates are divided by it. The lock is held through the
// whole build, so two threads asking for the same r get one mesh, not two.
std::shared_ptr<plat::Mesh> tileGridMesh(int r) {
    static std::mutex mutex;
    static std::map<int, std::weak_ptr<plat::Mesh>> cache;
    std::lock_guard lock(mutex);
    if (auto m = cache[r].lock()) return m;
    const auto n = static_cast<std::uint32_t>(r + 1);
    std::vector<plat::Vector3> vertices(static_cast<std::size_t>(n) * n);
    std::vector<plat::Vector2> uvs(vertices.size());
    for (std::uint32_t j = 0; j < n; ++j)
        for (std::uint32_t i = 0; i < n; ++i) {
            // j counts eastward and i northward. With r = 2, n is 3, and j = 1, i = 2 gives vertex
            // 5 at (0.5, 0, 1).
            const float u = static_cast<float>(j) / static_cast<float>(r);
            const float v = static_cast<float>(i) / static_cast<float>(r);
            vertices[i + j * n] = plat::Vector3(u, 0.f, v);
            uvs[i + j * n] = plat::Vector2(u, v);
        }
    // Clockwise seen from above (from outside the globe once the grid lies on it): south-west,
    // north-west, north-east, then south-west, north-east, south-east.
    std::vector<std::uint32_t> triangles;
    triangles.reserve(static_cast<std::size_t>(r) * static_cast<std::size_t>(r) * 6);
    for (std::uint32_t j = 0; j + 1 < n; ++j)
        for (std::uint32_t i = 0; i + 1 < n; ++i) {
            // With r = 1 the corners are sw 0, nw 1, se 2 and ne 3, giving the triangles 0, 1, 3
            // and 0, 3, 2.
            const std::uint32_t sw = i + j * n, nw = (i + 1) + j * n, ne = (i + 1) + (j + 1) * n,
                                se = i + (j + 1) * n;
            triangles.insert(triangles.end(), {sw, nw, ne, sw, ne, se});
        }
    // The skirt's walls follow the grid (each mesh applied to a tile brings its own).
    KaltoTileSkirt::appendFlat(vertices, uvs, r, 1.f / static_cast<float>(r));
    // The skirt goes behind the grid in both arrays, so the grid's own vertex numbers stay valid.
    KaltoTileSkirt::appendTriangles(r, triangles);
    auto mesh = std::make_shared<plat::Mesh>();
    mesh->name = KaltoFastPools::mapsEngineTileName(r);
    mesh->setVertices(std::move(vertices));
    mesh->setUV(std::move(uvs));
    mesh->setTriangles(std::move(triangles));
    mesh->recalculateNormals();
    mesh->setBounds(plat::Bounds(plat::Vector3(0.5f, 0.f, 0.5f), plat::Vector3(1.f, 0.f, 1.f))); // the grid's
    cache[r] = mesh;
    return mesh;
}

void registerTileTemplates() {
    // Two names for each of 256 resolutions make 512 templates. r is captured by value because the
    // loop variable is gone by the time a tile is built.
    for (int r = 1; r <= kMaxTileResolution; ++r) {
        plat::registerTemplate(KaltoFastPools::mapsEngineTileName(r),
                               [r](plat::SceneObject& root) { buildTile(root, r); });
        plat::registerTemplate(KaltoFastPools::terrainEngineTileName(r),
                               [r](plat::SceneObject& root) { buildTile(root, r); });
    }
}

} // namespace vallora
