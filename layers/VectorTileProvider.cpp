/*
 * Builds vector tile addresses by appending a z/x/y path to a server base that ends in a slash.
 */
#include "layers/VectorTileProvider.h"

#include "engine/providers/ProviderUrl.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/net/HostSettings.h"

std::string VectorTileProvider::defaultServerUrl() {
    return plat::HostSettings::shared().baseUrl(plat::HostRole::WorldMapTiles) + "/data/OpenMapTiles/";
}

std::string VectorTileProvider::tilePath(const GoogleTile& tile) {
    // Zoom comes first: x 2118, y 1459, z 12 gives "12/2118/1459.pbf".
    return ProviderUrl::num(tile.z) + "/" + ProviderUrl::num(tile.x) + "/" + ProviderUrl::num(tile.y) +
           ".pbf";
}

std::string VectorTileProvider::getTileDataUrl(const GoogleTile& tile) {
    return serverUrl + tilePath(tile);
}

plat::Result<std::string> VectorTileProvider::getLeafletStyleUrl() {
    // The braces stay in the text as placeholders for whoever uses the template.
    return serverUrl + "{Z}/{X}/{Y}.pbf";
}
