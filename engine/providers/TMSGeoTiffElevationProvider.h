#pragma once
// Terrain tiles as GeoTIFF with rows counted from the south (TMS).
#include "engine/providers/ElevationProvider.h"

class TMSGeoTiffElevationProvider : public ElevationProvider {
public:
    std::string serverUrl;

    std::string getTileDataUrl(const GoogleTile& tile) override;
    // Has none: an offline download needs an XYZ elevation source.
    plat::Result<std::string> getLeafletStyleUrl() override;
};
