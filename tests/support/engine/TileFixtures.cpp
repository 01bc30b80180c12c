#include "tests/support/engine/TileFixtures.h"

#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/KaltoTileList.h"
#include "platform/render/MeshRenderer.h"

namespace vtest::engine {

std::shared_ptr<plat::Mesh> gridMesh(int cells, float size, const HeightFn& height, bool northFirst) {
    const int n = cells + 1;
    const float step = size / static_cast<float>(cells);
    std::vector<plat::Vector3> vertices(static_cast<std::size_t>(n * n));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float x = static_cast<float>(j) * step, z = static_cast<float>(i) * step;
            vertices[static_cast<std::size_t>(i + j * n)] = plat::Vector3(x, height(x, z), z);
        }
    std::vector<std::uint32_t> triangles;
    triangles.reserve(static_cast<std::size_t>(cells * cells * 6));
    for (int r = 0; r < cells; ++r) {
        const int i = northFirst ? cells - 1 - r : r;
        for (int j = 0; j < cells; ++j) {
            const auto v00 = static_cast<std::uint32_t>(i + j * n),
                       v10 = static_cast<std::uint32_t>(i + 1 + j * n);
            const auto v01 = static_cast<std::uint32_t>(i + (j + 1) * n);
            const auto v11 = static_cast<std::uint32_t>(i + 1 + (j + 1) * n);
            triangles.insert(triangles.end(), {v00, v10, v11, v00, v11, v01});
        }
    }
    auto mesh = std::make_shared<plat::Mesh>();
    mesh->name = "Grid" + std::to_string(cells);
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles(std::move(triangles));
    mesh->recalculateBounds();
    return mesh;
}

plat::SceneObject* addTile(const std::string& name, std::shared_ptr<plat::Mesh> mesh,
                           const plat::Vector3& pos, bool elevationLoaded) {
    plat::SceneObject* tile = plat::SceneObject::create(name);
    tile->transform().setPosition(pos);
    auto* info = tile->addComponent<KaltoTileInfo>();
    auto* elevation = tile->addComponent<KaltoElevationDisplay>();
    elevation->elevationLoaded = elevationLoaded;
    info->kaltoElevationDisplay = elevation;
    tile->addComponent<plat::MeshRenderer>(std::move(mesh), nullptr);
    KaltoTileList::Instance()->addTile(tile);
    return tile;
}

} // namespace vtest::engine
