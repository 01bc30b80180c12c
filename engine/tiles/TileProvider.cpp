/*
 * Builds the image and elevation requests of a tile. Each queue method returns null when its kind
 * of loading is switched off or the tile is null; otherwise it chooses the URL and passes it on
 * with the tile id and object.
 */
#include "engine/tiles/TileProvider.h"

#include "engine/providers/ProviderUrl.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/net/HostSettings.h"

std::string TileProvider::snowMaskUrl(const GoogleTile& t) {
    // The path runs zoom, x, y: z=5, x=10, y=12 ends in /5/10/12.png.
    return plat::HostSettings::shared().baseUrl(plat::HostRole::ImageryTiles) + "/styles/SnowMaskV3/" +
           ProviderUrl::num(t.z) + "/" + ProviderUrl::num(t.x) + "/" + ProviderUrl::num(t.y) + ".png";
}

std::shared_ptr<KaltoImageryRequest> TileProvider::queueImageRequest(const std::shared_ptr<GoogleTile>& tile,
                                                                     plat::SceneObject* tileObject,
                                                                     bool layerSwitch,
                                                                     bool isOverlayRequest) {
    if (!LoadImagery || !tile) return nullptr;
    // An overlay bypasses getTileImageUrl, so the snow mask comes from the same host path whatever
    // the provider's own imagery is.
    std::string url = isOverlayRequest ? snowMaskUrl(*tile) : getTileImageUrl(*tile);
    return KaltoImageryRequest::create(tile, tileObject, std::move(url), layerSwitch, isOverlayRequest);
}

std::shared_ptr<KaltoTerrainElevationRequest>
TileProvider::queueElevationRequest(const std::shared_ptr<GoogleTile>& tile, plat::SceneObject* tileObject) {
    if (!LoadElevation || !tile) return nullptr;
    return KaltoTerrainElevationRequest::create(tile, tileObject, getTileElevationUrl(*tile),
                                                ElevationResolution);
}
