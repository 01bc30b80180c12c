#pragma once
// The forest mask over the starter tile's area, cut into one block per tile. The first instance
// serves; a later one destroys its own object. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/image/Image.h"
#include "platform/math/MathTypes.h"

#include <memory>
#include <vector>

class GoogleTile;

class KaltoSampleTerrainSplatMap : public plat::Component {
public:
    std::shared_ptr<const plat::Image> splatmap; // 8-bit, rows from the top as decoded
    std::shared_ptr<const GoogleTile> starterTileInfo;
    int splatMapRes = 4096; // the mask's width and height in pixels

    static KaltoSampleTerrainSplatMap* Instance() { return instance_.get(); }

    // The block of mask pixels over `tile`, rows from the bottom, side splatMapRes / 2^(z - z_s).
    // Empty (logged) for a tile outside the starter tile, above it, too deep for one pixel, or a
    // block that the image does not hold.
    std::vector<plat::Color> sampleSplat4Tile(const GoogleTile& tile) const;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    bool duplicate_ = false;
    static inline plat::Handle<KaltoSampleTerrainSplatMap> instance_;
};
