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

SourceText OSMImageryProvider::getLeafletStyleUrl() {
    return SourceText::of(serverUrl + "{Z}/{X}/{Y}." + imageExtension);
}
