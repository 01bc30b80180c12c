#pragma once
// Imagery of a style of the map-tile service, under "<serverUrl>/z/x/y".
#include "engine/providers/ImageryProvider.h"

class MapBoxCustomStyleProvider : public ImageryProvider {
public:
    MapBoxCustomStyleProvider();

    std::string serverUrl;    // the scene sets the style's address
    std::string access_token; // setting; sent over https only

    std::string getTileDataUrl(const GoogleTile& tile) override;
    plat::Result<std::string> getLeafletStyleUrl() override;
};
