#pragma once
// Dresses a tile with a forest: trees on a jittered grid wherever the forest mask's green passes
// 0.6, each drawn as one camera-facing quad of the shared tree material (KaltoTreeMaterial) on a
// static child "MF_forest". The quad's four vertices hold their corner offsets in metres for the
// tree shader, their normal the tree's anchor (its position raised 10 m) and their colour's red and
// green the corner of the tree's picture in a 2 x 2 atlas (the mesh has one UV set; this is its
// second). Nothing calls GenerateTrees yet. Main thread only.
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <vector>

namespace plat {
class Mesh;
}
class GoogleTile;

class KaltoGenerateForest4Tile : public plat::Component {
public:
    static constexpr const char* kDensityKey = "ForestDensity";
    static constexpr const char* kForestObject = "MF_forest";

    int treeNumber = 5000;                   // trees per tile before masking
    std::vector<plat::Vector3> treePosArray; // in the tile object's local frame
    std::uint32_t seed = 5489;               // the jitter and pictures are drawn from it

    // heightmap: square, row-major (BilinearInterpolationUtils); tileSize: the grid's side in metres.
    void GenerateTrees(std::span<const float> heightmap, float tileSize, const GoogleTile& tile);
    // The forest mesh of treePosArray.
    std::shared_ptr<plat::Mesh> BuildMesh();

protected:
    void awake() override;

private:
    std::mt19937 random_{5489};
};
