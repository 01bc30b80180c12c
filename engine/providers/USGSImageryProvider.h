#pragma once
// Imagery of the US national map's basemaps (WMTS REST, row before column).
#include "engine/providers/ImageryProvider.h"

enum class USGSMapStyle { topo = 0, satTopo = 1, sat = 2 };

class USGSImageryProvider : public ImageryProvider {
public:
    USGSMapStyle mapStyle = USGSMapStyle::topo;
    std::string baseUrl; // from mapStyle when the provider is created; empty for an unknown style

    std::string getTileDataUrl(const GoogleTile& tile) override;
    plat::Result<std::string> getLeafletStyleUrl() override;

    static std::string baseUrlFor(USGSMapStyle style);

protected:
    void awake() override;
};
