/*
 * Keeps one base address per host role and one text per key in function-local tables, indexed by
 * the enum value and created on first use. Setters replace an entry in place for later readers.
 */
#include "engine/providers/ProviderHosts.h"

#include <array>

namespace {
std::array<std::string, static_cast<std::size_t>(ProviderHost::Count)>& hosts() {
    // The entries stand in the order of ProviderHost: MapProxy has value 1 and so reads the second
    // text. A new role needs its address at the same position.
    static std::array<std::string, static_cast<std::size_t>(ProviderHost::Count)> h = {
        "https://tiles.vallora.example",  "https://mapproxy.vallora.example", "https://mosaic.vallora.example",
        "https://aerial-rest.example",    "http://aerial-tiles.example",      "http://cycle-map.example",
        "https://map-tiles.example",      "https://wmts-fr.example",          "http://wmts-es.example",
        "https://basemap-us.example"};
    return h;
}
std::array<std::string, static_cast<std::size_t>(ProviderKey::Count)>& keys() {
    // Keys start as empty texts until set.
    static std::array<std::string, static_cast<std::size_t>(ProviderKey::Count)> k;
    return k;
}
} // namespace

std::string providerHostBase(ProviderHost role) { return hosts()[static_cast<std::size_t>(role)]; }
void setProviderHostBase(ProviderHost role, std::string base) { hosts()[static_cast<std::size_t>(role)] = std::move(base); }
const std::string& providerKey(ProviderKey key) { return keys()[static_cast<std::size_t>(key)]; }
void setProviderKey(ProviderKey key, std::string value) { keys()[static_cast<std::size_t>(key)] = std::move(value); }
