/*
 * Builds WMTS tile addresses whose layer follows the chosen map style. start() turns mapStyle into
 * ressourceName and must run before addresses are asked for, otherwise the layer part is empty.
 * prefix() supplies the part shared by tile and style addresses.
 */
#include "engine/providers/IGNImageryProvider.h"

#include "engine/providers/ProviderUrl.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/net/HostSettings.h"
#include "platform/net/Redact.h"

IGNImageryProvider::IGNImageryProvider()
    : apiKey(plat::HostSettings::shared().value(plat::SettingKey::FrenchWmtsKey)) {}

std::string IGNImageryProvider::layerName(IGNMapStyle style) {
    switch (style) {
    case IGNMapStyle::ignConstantScale:
        return "GEOGRAPHICALGRIDSYSTEMS.MAPS.SCAN25TOUR";
    case IGNMapStyle::sat:
        return "ORTHOIMAGERY.ORTHOPHOTOS";
    // The ordinary maps also serve as the answer for values outside the list.
    default:
        return "GEOGRAPHICALGRIDSYSTEMS.MAPS";
    }
}

void IGNImageryProvider::start() {
    // Fixed at this point: a later change of mapStyle does not update the stored name.
    ressourceName = layerName(mapStyle);
    plat::addRedactedValue(apiKey); // it travels in the path, where no query name marks it
}

std::string IGNImageryProvider::prefix() const {
    std::string base = plat::HostSettings::shared().baseUrl(plat::HostRole::FrenchWmts);
    return base + "/" + ProviderUrl::secretOverHttps(apiKey, base, "IGNImageryProvider") +
           "/geoportail/wmts?service=WMTS&request=GetTile&version=1.0.0&tilematrixset=" + tilematrixset;
}

// With the constant-scale style, zoom 9 asks for the ordinary maps and zoom 10 for ressourceName.
// The style address below has no such switch, since its zoom is still a placeholder.
std::string IGNImageryProvider::getTileDataUrl(const GoogleTile& t) {
    // The constant-scale maps start below zoom 10; coarser tiles use the ordinary maps.
    std::string layer =
        (mapStyle == IGNMapStyle::ignConstantScale && t.z <= 9) ? layerName(IGNMapStyle::ign) : ressourceName;
    return prefix() + "&tilematrix=" + ProviderUrl::num(t.z) + "&tilecol=" + ProviderUrl::num(t.x) +
           "&tilerow=" + ProviderUrl::num(t.y) + "&layer=" + layer + "&format=image/jpeg&style=normal";
}

plat::Result<std::string> IGNImageryProvider::getLeafletStyleUrl() {
    return prefix() + "&tilematrix={Z}&tilecol={X}&tilerow={Y}&layer=" + ressourceName +
           "&format=image/jpeg&style=normal";
}
