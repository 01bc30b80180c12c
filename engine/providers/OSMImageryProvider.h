#pragma once
// XYZ imagery under "<serverUrl>z/x/y.<imageExtension>" (the cycle map by default).
#include "engine/providers/ImageryProvider.h"

class OSMImageryProvider : public ImageryProvider {
public:
    OSMImageryProvider();

    std::string serverUrl;
    std::string imageExtension = "png";

    std::string getTileDataUrl(const GoogleTile& tile) override;
    plat::Result<std::string> getLeafletStyleUrl() override;
};
