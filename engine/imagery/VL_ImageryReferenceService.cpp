/*
 * Keeps a lookup from tile and layer to the image shown there, so that a tile without its own can
 * borrow an ancestor's. Entries are weak references, locked only when a lookup answers, so a
 * lookup can succeed and still carry a null texture. Callers therefore test hasLiveTexture() as
 * well as the optional.
 */
#include "engine/imagery/VL_ImageryReferenceService.h"

#include "platform/render/Texture.h"

bool TileImagery::hasLiveTexture() const {
    return tile_img && tile_img->alive();
}

// Multiplying between fields makes their order count, so swapping x and y changes the mix. The
// unsigned casts keep layer -1 from sign-extending over the upper 32 bits.
std::size_t VL_ImageryReferenceService::KeyHash::operator()(const Key& k) const noexcept {
    std::uint64_t h = static_cast<std::uint32_t>(k.z);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.x);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.y);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.layer);
    return static_cast<std::size_t>(h ^ (h >> 29));
}

void VL_ImageryReferenceService::RegisterTile(const GoogleTile& tile,
                                              const std::shared_ptr<plat::Texture>& texture, int mapLayerID) {
    tiles[keyOf(tile.z, tile.x, tile.y, mapLayerID)] = texture;
}

void VL_ImageryReferenceService::UnRegisterTile(const GoogleTile& tile, int mapLayerID) {
    tiles.erase(keyOf(tile.z, tile.x, tile.y, mapLayerID));
}

std::optional<TileImagery> VL_ImageryReferenceService::GetParentTile(const GoogleTile& tile,
                                                                     int mapLayerID) const {
    std::int32_t z = tile.z, x = tile.x, y = tile.y;
    // Each zoom step halves both coordinates: 3/5/6 (z/x/y) probes 2/2/3, 1/1/1, then 0/0/0. The
    // first entry found ends the walk, even if its texture has expired.
    while (z > 0) {
        --z;
        x /= 2;
        y /= 2;
        if (auto it = tiles.find(keyOf(z, x, y, mapLayerID)); it != tiles.end())
            return TileImagery{GoogleTile(x, y, z), it->second.lock()};
    }
    return std::nullopt;
}

std::optional<TileImagery> VL_ImageryReferenceService::GetTile(const GoogleTile& tile, int mapLayerID) const {
    if (auto it = tiles.find(keyOf(tile.z, tile.x, tile.y, mapLayerID)); it != tiles.end())
        return TileImagery{GoogleTile(tile.x, tile.y, tile.z), it->second.lock()};
    return std::nullopt;
}

std::optional<TileImagery> VL_ImageryReferenceService::GetTileOrParent(const GoogleTile& tile,
                                                                       int mapLayerID) const {
    // An own entry wins even when its texture is gone; ancestors are then not tried.
    if (auto own = GetTile(tile, mapLayerID)) return own;
    return GetParentTile(tile, mapLayerID);
}

void VL_ImageryReferenceService::clear() {
    tiles.clear();
}
