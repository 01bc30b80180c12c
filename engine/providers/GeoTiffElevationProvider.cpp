/*
 * Builds terrain tile addresses by appending zoom, column and row to serverUrl. The separating
 * slash is added here, so serverUrl is given without one.
 */
#include "engine/providers/GeoTiffElevationProvider.h"

#include "engine/providers/ProviderUrl.h"
#include "engine/tiles/GoogleTile.h"

std::string GeoTiffElevationProvider::getTileDataUrl(const GoogleTile& t) {
    std::string url =
        serverUrl + "/" + ProviderUrl::num(t.z) + "/" + ProviderUrl::num(t.x) + "/" + ProviderUrl::num(t.y);
    if (!removeFileExtension) url += ".tif";
    return url;
}

plat::Result<std::string> GeoTiffElevationProvider::getLeafletStyleUrl() {
    return serverUrl + "/{Z}/{X}/{Y}.tif";
}
