#pragma once
// Imagery of the makers' style on the map-tile service (256-pixel style tiles).
#include "engine/providers/ImageryProvider.h"

class MapBoxImageryProviderV2 : public ImageryProvider {
public:
    MapBoxImageryProviderV2();

    std::string accountName;      // the makers' account on the service (setting)
    std::string styleID;          // the makers' style there (setting)
    std::string styleAccessToken; // setting; sent over https only

    std::string getTileDataUrl(const GoogleTile& tile) override;
    plat::Result<std::string> getLeafletStyleUrl() override;

private:
    std::string url(const std::string& zxy) const;
};
