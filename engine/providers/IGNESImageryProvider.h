#pragma once
// Imagery of the Spanish mapping agency's WMTS service.
#include "engine/providers/ImageryProvider.h"

enum class IGNESLayers { topo = 0, sat = 1 };

class IGNESImageryProvider : public ImageryProvider {
public:
    IGNESImageryProvider();

    IGNESLayers ignLayer = IGNESLayers::topo;
    std::string baseUrl; // the topographic layer's address; the satellite layer has its own

    std::string getTileDataUrl(const GoogleTile& tile) override;
    plat::Result<std::string> getLeafletStyleUrl() override;

private:
    std::string base() const;
};
