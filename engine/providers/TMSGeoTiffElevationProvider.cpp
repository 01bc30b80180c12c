/*
 * Builds GeoTIFF addresses in which only the row is converted to TMS numbering; zoom and column
 * come from the tile unchanged. The download template is refused with an error.
 */
#include "engine/providers/TMSGeoTiffElevationProvider.h"

#include "engine/providers/ProviderUrl.h"
#include "engine/tiles/TileUtils.h"

std::string TMSGeoTiffElevationProvider::getTileDataUrl(const GoogleTile& t) {
    TMSTile tms = TileUtils::google2TMS(t);
    return serverUrl + "/" + ProviderUrl::num(t.z) + "/" + ProviderUrl::num(t.x) + "/" +
           ProviderUrl::num(tms.y) + ".tif";
}

plat::Result<std::string> TMSGeoTiffElevationProvider::getLeafletStyleUrl() {
    return notImplemented("TMSGeoTiffElevationProvider");
}
