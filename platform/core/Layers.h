#pragma once
// Named object layers (0..31) and masks of them, as ray casts and cameras filter by them.
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

namespace layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int NonBlockingUI = 8; // world-space UI that must not block globe navigation
// Lines and markers that stay visible behind the terrain (drawn by the see-through cameras).
inline constexpr int DepthSeeTroughTerrain = 14;
} // namespace layers

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
// Ray casts skip IgnoreRaycast unless asked for it.
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << layers::IgnoreRaycast);
inline constexpr LayerMask layerBit(int layer) {
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}

// -1 for an unknown name.
int layerFromName(std::string_view name);
// Empty for an unnamed layer.
std::string layerName(int layer);
// Names a free layer (8..31); returns false when the index is out of range.
bool setLayerName(int layer, std::string name);

} // namespace plat
