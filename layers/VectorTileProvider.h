#pragma once
// Where the vector tiles of the peak and route overlays come from: the world-map tile server's
// "/data/OpenMapTiles/" tree, whose host is a setting.
#include "engine/providers/TileDataProvider.h"

#include <string>

class VectorTileProvider : public TileDataProvider {
public:
    std::string serverUrl = defaultServerUrl();

    std::string getTileDataUrl(const GoogleTile& tile) override;
    plat::Result<std::string> getLeafletStyleUrl() override;

    // The world-map tile host of the host settings + "/data/OpenMapTiles/".
    static std::string defaultServerUrl();
    // "z/x/y.pbf".
    static std::string tilePath(const GoogleTile& tile);
};
