/*
 * Builds WMTS tile addresses for a topographic or a satellite layer. base() picks the layer's
 * address, and the shared query and the tile numbers are appended to it.
 */
#include "engine/providers/IGNESImageryProvider.h"

#include "engine/providers/ProviderUrl.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/net/HostSettings.h"

namespace {
// Starts with "&" because both base addresses already hold a "?layer=" part, and ends with
// "TileMatrix=" so that the zoom must follow directly.
constexpr const char* kQuery =
    "&style=default&tilematrixset=GoogleMapsCompatible&Service=WMTS&Request=GetTile"
    "&Version=1.0.0&Format=image%2Fjpeg&TileMatrix=";
}

IGNESImageryProvider::IGNESImageryProvider()
    : baseUrl(plat::HostSettings::shared().baseUrl(plat::HostRole::SpanishWmts) +
              "/wmts/mapa-raster?layer=MTN") {}

// Changing baseUrl affects only the topographic layer.
std::string IGNESImageryProvider::base() const {
    if (ignLayer == IGNESLayers::sat)
        return plat::HostSettings::shared().baseUrl(plat::HostRole::SpanishWmts) +
               "/wmts/pnoa-ma?layer=OI.OrthoimageCoverage";
    return baseUrl;
}

std::string IGNESImageryProvider::getTileDataUrl(const GoogleTile& t) {
    return base() + kQuery + ProviderUrl::num(t.z) + "&TileCol=" + ProviderUrl::num(t.x) +
           "&TileRow=" + ProviderUrl::num(t.y);
}

plat::Result<std::string> IGNESImageryProvider::getLeafletStyleUrl() {
    return base() + kQuery + "{Z}&TileCol={X}&TileRow={Y}";
}
