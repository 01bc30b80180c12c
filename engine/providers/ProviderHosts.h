#pragma once
// Host and key settings that the tile providers build their URLs from.
// Stand-in until the shared host settings of the network layer are available.
#include <string>
#include <string_view>

enum class ProviderHost {
    ImageryTiles,
    MapProxy,
    SatelliteMosaic,
    AerialRest,
    AerialTiles,
    CycleMapTiles,
    MapTileService,
    FrenchWmts,
    SpanishWmts,
    UsBasemap,
    Count
};

enum class ProviderKey { AerialImageryKey, MapTileToken, MapTileStyleToken, MapTileAccount, MapTileStyleId, FrenchWmtsKey, Count };

// "scheme://authority" of the role.
std::string providerHostBase(ProviderHost role);
void setProviderHostBase(ProviderHost role, std::string base);
const std::string& providerKey(ProviderKey key);
void setProviderKey(ProviderKey key, std::string value);
