/*
 * Builds tile addresses for a map chosen from a fixed list. start() converts mapid to the text
 * used in the path, so it must run before addresses are requested. Tile and style addresses share
 * that text, the file extension and the token.
 */
#include "engine/providers/MapBoxImageryProvider.h"

#include "engine/providers/ProviderUrl.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/net/HostSettings.h"

MapBoxImageryProvider::MapBoxImageryProvider()
    : serverUrl(plat::HostSettings::shared().baseUrl(plat::HostRole::MapTileService) + "/v4/"),
      access_token(plat::HostSettings::shared().value(plat::SettingKey::MapTileToken)) {}

void MapBoxImageryProvider::start() {
    // Later changes of mapid have no effect on addresses unless this runs again.
    mapidString = mapIdText(mapid);
}

std::string MapBoxImageryProvider::mapIdText(MapBoxMapIDs id) {
    switch (id) {
    case MapBoxMapIDs::light:
        return "mapbox.light";
    case MapBoxMapIDs::dark:
        return "mapbox.dark";
    case MapBoxMapIDs::satellite:
        return "mapbox.satellite";
    case MapBoxMapIDs::streets_satellite:
        return "mapbox.streets-satellite";
    case MapBoxMapIDs::wheatpaste:
        return "mapbox.wheatpaste";
    case MapBoxMapIDs::streets_basic:
        return "mapbox.streets-basic";
    case MapBoxMapIDs::outdoors:
        return "mapbox.outdoors";
    case MapBoxMapIDs::run_bike_hike:
        return "mapbox.run-bike-hike";
    case MapBoxMapIDs::high_contrast:
        return "mapbox.high-contrast";
    case MapBoxMapIDs::streets:
    // Shares the streets branch, so a number outside the list, such as one from stored scene data,
    // still gives a usable map id.
    default:
        return "mapbox.streets";
    }
}

std::string MapBoxImageryProvider::token() const {
    return ProviderUrl::secretOverHttps(access_token, serverUrl, "MapBoxImageryProvider");
}

// No slash is added after serverUrl, so it must end with one. For the satellite map, zoom 3,
// column 4 and row 2 append "mapbox.satellite/3/4/2.jpg" and then the token.
std::string MapBoxImageryProvider::getTileDataUrl(const GoogleTile& t) {
    return serverUrl + mapidString + "/" + ProviderUrl::num(t.z) + "/" + ProviderUrl::num(t.x) + "/" +
           ProviderUrl::num(t.y) + "." + imageExtension + "?access_token=" + token();
}

plat::Result<std::string> MapBoxImageryProvider::getLeafletStyleUrl() {
    return serverUrl + mapidString + "/{Z}/{X}/{Y}." + imageExtension + "?access_token=" + token();
}
