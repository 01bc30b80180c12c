#pragma once
// The registry of the images tiles currently show, keyed by tile and imagery layer, so that a new
// tile can borrow the image of its nearest ancestor as a placeholder. The layer is the imagery
// provider's index in the switcher's list, or kSnowMaskLayer for snow masks.
//
// The registry owns nothing: the tile that received an image owns it. An entry may outlive its
// texture (a tile that released its image without unregistering); such an entry answers with a
// texture that is null or no longer alive, which callers treat as no texture. Main thread only.
#include "engine/tiles/GoogleTile.h"
#include "platform/core/Component.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

namespace plat {
class Texture;
}

// A registered image found for a tile: the tile it belongs to and its texture.
struct TileImagery {
    GoogleTile tilecoords;
    std::shared_ptr<plat::Texture> tile_img; // null or dead when the owner released it

    // Whether the texture can still be shown.
    bool hasLiveTexture() const;
};

class VL_ImageryReferenceService : public plat::Component {
public:
    static constexpr int kSnowMaskLayer = -1;

    // Sets the entry of (tile, layer), replacing an earlier one.
    void RegisterTile(const GoogleTile& tile, const std::shared_ptr<plat::Texture>& texture, int mapLayerID);
    // Removes the entry of (tile, layer) when present.
    void UnRegisterTile(const GoogleTile& tile, int mapLayerID);
    // The nearest registered ancestor (the tile's own entry is not considered), walking up to zoom 0;
    // none when no ancestor is registered. At most one probe per zoom level above the tile.
    std::optional<TileImagery> GetParentTile(const GoogleTile& tile, int mapLayerID) const;
    // The tile's own entry, else GetParentTile.
    std::optional<TileImagery> GetTileOrParent(const GoogleTile& tile, int mapLayerID) const;
    // The tile's own entry, or none.
    std::optional<TileImagery> GetTile(const GoogleTile& tile, int mapLayerID) const;
    void clear();

    std::size_t size() const { return tiles.size(); }

private:
    struct Key {
        std::int32_t z, x, y, layer;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };
    static Key keyOf(std::int32_t z, std::int32_t x, std::int32_t y, std::int32_t layer) {
        return {z, x, y, layer};
    }

    std::unordered_map<Key, std::weak_ptr<plat::Texture>, KeyHash> tiles;
};
