#pragma once
// Elevation grids from the aerial-imagery service's REST API (a bounds query per tile).
#include "engine/providers/ElevationProvider.h"

class BingElevationOnlyProvider : public ElevationProvider {
public:
    BingElevationOnlyProvider();

    std::string BingKey; // setting; sent over https only
    int elevationResolution = 11;
    std::string elevationServerUrl;

    std::string getTileDataUrl(const GoogleTile& tile) override;
    // Has none.
    plat::Result<std::string> getLeafletStyleUrl() override;

    // <server>Bounds?bounds=S,W,N,E&rows=n&cols=n&heights=sealevel&key=<key>
    static std::string elevationUrl(const std::string& server, const GoogleTile& tile, int n,
                                    const std::string& key);
    static std::string defaultElevationServerUrl();
};
