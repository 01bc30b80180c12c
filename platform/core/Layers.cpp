#include "platform/core/Layers.h"

#include <array>
#include <mutex>

namespace plat {
namespace {
std::mutex gMutex;
std::array<std::string, 32>& names() {
    static std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a;
        a[layers::Default] = "Default";
        a[layers::TransparentFX] = "TransparentFX";
        a[layers::IgnoreRaycast] = "Ignore Raycast";
        a[layers::Water] = "Water";
        a[layers::UI] = "UI";
        a[layers::NonBlockingUI] = "NonBlockingUI";
        a[layers::DepthSeeTroughTerrain] = "DepthSeeTroughTerrainLayer";
        return a;
    }();
    return n;
}
} // namespace

int layerFromName(std::string_view name) {
    std::lock_guard lock(gMutex);
    auto& n = names();
    for (int i = 0; i < 32; ++i)
        if (!n[static_cast<std::size_t>(i)].empty() && n[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string layerName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    std::lock_guard lock(gMutex);
    return names()[static_cast<std::size_t>(layer)];
}

bool setLayerName(int layer, std::string name) {
    if (layer < 8 || layer >= 32) return false;
    std::lock_guard lock(gMutex);
    names()[static_cast<std::size_t>(layer)] = std::move(name);
    return true;
}

} // namespace plat
