#pragma once
// Host and key settings with recognisable test values, restored afterwards, and a fresh world.
#include "engine/providers/ProviderHosts.h"
#include "tests/support/SceneHarness.h"

#include <array>
#include <string>

namespace vtest {

struct ProviderSettings {
    std::array<std::string, static_cast<std::size_t>(ProviderHost::Count)> savedHosts;
    std::array<std::string, static_cast<std::size_t>(ProviderKey::Count)> savedKeys;

    ProviderSettings() {
        for (std::size_t i = 0; i < savedHosts.size(); ++i) savedHosts[i] = providerHostBase(ProviderHost(i));
        for (std::size_t i = 0; i < savedKeys.size(); ++i) savedKeys[i] = providerKey(ProviderKey(i));
        setProviderHostBase(ProviderHost::ImageryTiles, "https://tiles.test");
        setProviderHostBase(ProviderHost::MapProxy, "https://proxy.test");
        setProviderHostBase(ProviderHost::SatelliteMosaic, "https://mosaic.test");
        setProviderHostBase(ProviderHost::AerialRest, "https://aerial-rest.test");
        setProviderHostBase(ProviderHost::AerialTiles, "http://aerial-tiles.test");
        setProviderHostBase(ProviderHost::CycleMapTiles, "http://cycle.test");
        setProviderHostBase(ProviderHost::MapTileService, "https://maptiles.test");
        setProviderHostBase(ProviderHost::FrenchWmts, "https://wmts-fr.test");
        setProviderHostBase(ProviderHost::SpanishWmts, "http://wmts-es.test");
        setProviderHostBase(ProviderHost::UsBasemap, "https://basemap-us.test");
        setProviderKey(ProviderKey::AerialImageryKey, "AERIALKEY");
        setProviderKey(ProviderKey::MapTileToken, "TOKEN1");
        setProviderKey(ProviderKey::MapTileStyleToken, "TOKEN2");
        setProviderKey(ProviderKey::MapTileAccount, "acct");
        setProviderKey(ProviderKey::MapTileStyleId, "style25");
        setProviderKey(ProviderKey::FrenchWmtsKey, "frkey");
    }
    ~ProviderSettings() {
        for (std::size_t i = 0; i < savedHosts.size(); ++i) setProviderHostBase(ProviderHost(i), savedHosts[i]);
        for (std::size_t i = 0; i < savedKeys.size(); ++i) setProviderKey(ProviderKey(i), savedKeys[i]);
    }
};

} // namespace vtest
