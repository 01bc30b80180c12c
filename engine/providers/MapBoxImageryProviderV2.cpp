/*
 * Builds tile addresses for an account's own style. Account, style and token are read from the
 * settings once, at construction, while the host is looked up on each call. Tile and style
 * addresses both go through url().
 */
#include "engine/providers/MapBoxImageryProviderV2.h"

#include "engine/providers/ProviderUrl.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/net/HostSettings.h"

MapBoxImageryProviderV2::MapBoxImageryProviderV2()
    : accountName(plat::HostSettings::shared().value(plat::SettingKey::MapTileAccount)),
      styleID(plat::HostSettings::shared().value(plat::SettingKey::MapTileStyleId)),
      styleAccessToken(plat::HostSettings::shared().value(plat::SettingKey::MapTileStyleToken)) {}

// Takes the tile part as ready text, so it accepts real numbers such as "3/4/2" as well as
// placeholders.
std::string MapBoxImageryProviderV2::url(const std::string& zxy) const {
    // The same base goes into the address and into the token check, so the check applies to the
    // host actually used.
    std::string base =
        ProviderUrl::withHttpsPort(plat::HostSettings::shared().baseUrl(plat::HostRole::MapTileService));
    return base + "/styles/v1/" + accountName + "/" + styleID + "/tiles/256/" + zxy +
           "?events=true&access_token=" +
           ProviderUrl::secretOverHttps(styleAccessToken, base, "MapBoxImageryProviderV2");
}

std::string MapBoxImageryProviderV2::getTileDataUrl(const GoogleTile& t) {
    return url(ProviderUrl::num(t.z) + "/" + ProviderUrl::num(t.x) + "/" + ProviderUrl::num(t.y));
}

plat::Result<std::string> MapBoxImageryProviderV2::getLeafletStyleUrl() {
    return url("{Z}/{X}/{Y}");
}
