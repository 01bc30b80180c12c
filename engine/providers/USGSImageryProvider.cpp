/*
 * Chooses a basemap path from the map style when the component awakes and appends the tile numbers
 * to it. Changing mapStyle later does not move baseUrl by itself; it has to be assigned again from
 * baseUrlFor.
 */
#include "engine/providers/USGSImageryProvider.h"

#include "engine/providers/ProviderUrl.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/net/HostSettings.h"

std::string USGSImageryProvider::baseUrlFor(USGSMapStyle style) {
    const char* path = nullptr;
    switch (style) {
    case USGSMapStyle::topo:
        path =
            "/arcgis/rest/services/USGSTopo/MapServer/WMTS/tile/1.0.0/USGSTopo/default/GoogleMapsCompatible/";
        break;
    case USGSMapStyle::satTopo:
        path = "/arcgis/rest/services/USGSImageryTopo/MapServer/WMTS/tile/1.0.0/USGSImageryTopo/default/"
               "GoogleMapsCompatible/";
        break;
    case USGSMapStyle::sat:
        path = "/arcgis/rest/services/USGSImageryOnly/MapServer/WMTS/tile/1.0.0/USGSImageryOnly/default/"
               "GoogleMapsCompatible/";
        break;
    }
    // A value outside the enumerators matches no case and leaves the path null, which gives the
    // empty text.
    return path ? plat::HostSettings::shared().baseUrl(plat::HostRole::UsBasemap) + path : std::string();
}

void USGSImageryProvider::awake() {
    baseUrl = baseUrlFor(mapStyle);
}

std::string USGSImageryProvider::getTileDataUrl(const GoogleTile& t) {
    // The row goes before the column: zoom 5, x 10, y 12 ends in "5/12/10.", and the template
    // below keeps the same order.
    return baseUrl + ProviderUrl::num(t.z) + "/" + ProviderUrl::num(t.y) + "/" + ProviderUrl::num(t.x) + "." +
           fileExtension;
}

plat::Result<std::string> USGSImageryProvider::getLeafletStyleUrl() {
    return baseUrl + "{Z}/{Y}/{X}." + fileExtension;
}
