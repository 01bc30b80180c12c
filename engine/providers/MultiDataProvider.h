#pragma once
// The scene's tile provider: the current imagery layer joined with the elevation source. The
// imagery layer switcher changes its imagery member.
#include "engine/tiles/TileProvider.h"
#include "platform/core/Handle.h"

class ImageryProvider;
class ElevationProvider;

class MultiDataProvider : public TileProvider {
public:
    plat::Handle<ImageryProvider> imageryProvider;
    plat::Handle<ElevationProvider> elevationProvider;

    // Empty when the member is missing (the request then fails like any bad address).
    std::string getTileImageUrl(const GoogleTile& tile) override;
    std::string getTileElevationUrl(const GoogleTile& tile) override;
};
