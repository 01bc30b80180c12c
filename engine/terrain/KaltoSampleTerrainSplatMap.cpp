/*
 * Finds a tile's part of the forest mask from tile numbers alone and copies it out as colours,
 * turning the image's top-down rows into bottom-up ones. awake, start and onDestroy together keep
 * one instance in service.
 */
#include "engine/terrain/KaltoSampleTerrainSplatMap.h"

#include "engine/tiles/GoogleTile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <cstdint>

void KaltoSampleTerrainSplatMap::awake() {
    if (KaltoSampleTerrainSplatMap* first = instance_.get(); first && first != this) {
        duplicate_ = true; // removed at start: destroying an object inside its own awake is not safe
        return;
    }
    instance_ = this;
}

void KaltoSampleTerrainSplatMap::start() {
    if (duplicate_) world().destroy(&sceneObject());
}

void KaltoSampleTerrainSplatMap::onDestroy() {
    // A duplicate that is destroyed must not unregister the instance in service.
    if (instance_.get() == this) instance_.reset();
}

std::vector<plat::Color> KaltoSampleTerrainSplatMap::sampleSplat4Tile(const GoogleTile& tile) const {
    if (!splatmap || !starterTileInfo || splatmap->empty() || splatmap->format == plat::PixelFormat::R32F)
        return {};
    const GoogleTile& s = *starterTileInfo;
    const int dz = tile.z - s.z;
    if (dz < 0 || dz > 30) return {};
    const std::int64_t f = std::int64_t{1} << dz;
    const std::int64_t b = splatMapRes / f;
    // Example with splatMapRes 4096: for starter 10/500/300 and tile 12/2001/1200, f = 4 and b =
    // 1024, so x0 = (2001 - 2000) * 1024 = 1024 and y0 = (1203 - 1200) * 1024 = 3072, the topmost
    // block.
    const std::int64_t x0 = (tile.x - f * s.x) * b;
    const std::int64_t y0 = (f * s.y + f - 1 - tile.y) * b; // from the bottom
    // The comparisons with f reject tiles east or south of the starter tile even when the image is
    // larger than splatMapRes.
    if (b < 1 || x0 < 0 || y0 < 0 || x0 + b > splatmap->width || y0 + b > splatmap->height ||
        tile.x - f * s.x >= f || f * s.y + f - 1 - tile.y >= f) {
        plat::logWarningF("KaltoSampleTerrainSplatMap: no mask block for tile {}", tile.ToString());
        return {};
    }
    std::vector<plat::Color> out(static_cast<std::size_t>(b * b));
    for (std::int64_t r = 0; r < b; ++r) {
        const int imageRow = splatmap->height - 1 - static_cast<int>(y0 + r);
        for (std::int64_t c = 0; c < b; ++c) {
            const std::uint32_t p = splatmap->rgbaAt(static_cast<int>(x0 + c), imageRow);
            out[static_cast<std::size_t>(r * b + c)] = plat::Color{
                static_cast<float>((p >> 24) & 0xff) / 255.f, static_cast<float>((p >> 16) & 0xff) / 255.f,
                static_cast<float>((p >> 8) & 0xff) / 255.f, static_cast<float>(p & 0xff) / 255.f};
        }
    }
    return out;
}
