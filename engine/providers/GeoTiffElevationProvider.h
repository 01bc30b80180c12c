#pragma once
// Terrain tiles as 32-bit float GeoTIFF under "<serverUrl>/z/x/y.tif".
#include "engine/providers/ElevationProvider.h"

class GeoTiffElevationProvider : public ElevationProvider {
public:
    std::string serverUrl; // set by the scene: the terrain tile server
    bool removeFileExtension = false;

    std::string getTileDataUrl(const GoogleTile& tile) override;
    plat::Result<std::string> getLeafletStyleUrl() override;
};
