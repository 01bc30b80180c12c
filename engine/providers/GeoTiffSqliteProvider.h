#pragma once
// Elevation from a local tile database; no data is connected behind its "sqlite" address.
#include "engine/providers/ElevationProvider.h"

class GeoTiffSqliteProvider : public ElevationProvider {
public:
    std::string getTileDataUrl(const GoogleTile& tile) override;
    // Has none.
    plat::Result<std::string> getLeafletStyleUrl() override;
};
