/*
 * Builds the elevation query for a tile from its geographic bounds. The static elevationUrl() does
 * the work from its arguments alone, so Bing uses it too with its own server, resolution and key.
 */
#include "engine/providers/BingElevationOnlyProvider.h"

#include "engine/providers/ProviderUrl.h"
#include "engine/tiles/TileUtils.h"
#include "platform/net/HostSettings.h"
#include "platform/text/NumberText.h"

BingElevationOnlyProvider::BingElevationOnlyProvider()
    : BingKey(plat::HostSettings::shared().value(plat::SettingKey::AerialImageryKey)),
      elevationServerUrl(defaultElevationServerUrl()) {}

// The trailing slash matters, because elevationUrl() appends "Bounds?" directly to the server
// text.
std::string BingElevationOnlyProvider::defaultElevationServerUrl() {
    return plat::HostSettings::shared().baseUrl(plat::HostRole::AerialRest) + "/REST/v1/Elevation/";
}

std::string BingElevationOnlyProvider::elevationUrl(const std::string& server, const GoogleTile& tile, int n,
                                                    const std::string& key) {
    // The query wants corners in degrees, not tile numbers, in the order south, west, north, east.
    TileBounds b = TileUtils::getGoogleTileBounds(tile);
    // One count serves both directions: 11 asks for 11 rows and 11 columns, 121 heights.
    std::string rows = ProviderUrl::num(n);
    return server + "Bounds?bounds=" + plat::doubleText(b.southLat) + "," + plat::doubleText(b.westLong) +
           "," + plat::doubleText(b.northLat) + "," + plat::doubleText(b.eastLong) + "&rows=" + rows +
           "&cols=" + rows + "&heights=" + "sealevel" +
           "&key=" + ProviderUrl::secretOverHttps(key, server, "Aerial elevation");
}

std::string BingElevationOnlyProvider::getTileDataUrl(const GoogleTile& tile) {
    return elevationUrl(elevationServerUrl, tile, elevationResolution, BingKey);
}

plat::Result<std::string> BingElevationOnlyProvider::getLeafletStyleUrl() {
    return notImplemented("BingElevationOnlyProvider");
}
