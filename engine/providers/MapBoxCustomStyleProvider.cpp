/*
 * Builds tile addresses for a custom map style from a server address and an access token. Both
 * start from the host settings and can be replaced afterwards.
 */
#include "engine/providers/MapBoxCustomStyleProvider.h"

#include "engine/providers/ProviderUrl.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/net/HostSettings.h"

MapBoxCustomStyleProvider::MapBoxCustomStyleProvider()
    : serverUrl(plat::HostSettings::shared().baseUrl(plat::HostRole::MapTileService) + "/v4/"),
      access_token(plat::HostSettings::shared().value(plat::SettingKey::MapTileToken)) {}

std::string MapBoxCustomStyleProvider::getTileDataUrl(const GoogleTile& t) {
    return serverUrl + "/" + ProviderUrl::num(t.z) + "/" + ProviderUrl::num(t.x) + "/" +
           ProviderUrl::num(t.y) + "?access_token=" +
           ProviderUrl::secretOverHttps(access_token, serverUrl, "MapBoxCustomStyleProvider");
}

// Leaves the tile numbers as placeholders but already contains the token, so the result is to be
// handled like a secret.
plat::Result<std::string> MapBoxCustomStyleProvider::getLeafletStyleUrl() {
    return serverUrl + "/{Z}/{X}/{Y}?access_token=" +
           ProviderUrl::secretOverHttps(access_token, serverUrl, "MapBoxCustomStyleProvider");
}
