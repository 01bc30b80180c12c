#pragma once
// What every tile object holds to get its data: one imagery URL and one elevation URL per tile, and
// the tile's data requests, which join the request queue when created. The scene holds one; the
// starter tile and every tile split from it take their data through it.
#include "platform/core/Component.h"

#include <memory>
#include <string>

namespace plat {
class SceneObject;
}
class GoogleTile;
class KaltoImageryRequest;
class KaltoTerrainElevationRequest;

class TileProvider : public plat::Component {
public:
    ~TileProvider() override = default;

    bool LoadElevation = true;
    bool LoadImagery = true;
    // Vertices per side of the terrain grid, copied into each elevation request; the scene keeps it
    // at the configuration's terrainRes + 1.
    int ElevationResolution = 65;

    virtual std::string getTileImageUrl(const GoogleTile& tile) = 0;
    virtual std::string getTileElevationUrl(const GoogleTile& tile) = 0;

    // A new imagery request for the tile (queued), or null when this provider loads no imagery. An
    // overlay request fetches the tile's snow-mask image instead of the provider's imagery.
    std::shared_ptr<KaltoImageryRequest> queueImageRequest(const std::shared_ptr<GoogleTile>& tile,
                                                           plat::SceneObject* tileObject, bool layerSwitch,
                                                           bool isOverlayRequest);
    // A new terrain request for the tile (queued), or null when this provider loads no elevation.
    std::shared_ptr<KaltoTerrainElevationRequest>
    queueElevationRequest(const std::shared_ptr<GoogleTile>& tile, plat::SceneObject* tileObject);

    // The snow-mask image of a tile.
    static std::string snowMaskUrl(const GoogleTile& tile);
};
