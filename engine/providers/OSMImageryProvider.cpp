/*
 * Joins a server address, read from the shared host settings once at construction, with zoom,
 * column and row. The tile address and the download template must keep the same order and
 * extension, since both name the same files.
 */
#include "engine/providers/OSMImageryProvider.h"

#include "engine/providers/ProviderUrl.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/net/HostSettings.h"

OSMImageryProvider::OSMImageryProvider()
    : serverUrl(plat::HostSettings::shared().baseUrl(plat::HostRole::CycleMapTiles) + "/cycle/") {}

std::string OSMImageryProvider::getTileDataUrl(const GoogleTile& t) {
    return serverUrl + ProviderUrl::num(t.z) + "/" + ProviderUrl::num(t.x) + "/" + ProviderUrl::num(t.y) +
           "." + imageExtension;
}

plat::Result<std::string> OSMImageryProvider::getLeafletStyleUrl() {
    return serverUrl + "{Z}/{X}/{Y}." + imageExtension;
}
