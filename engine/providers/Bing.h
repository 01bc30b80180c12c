#pragma once
// A tile provider of the aerial-imagery service alone: quadkey imagery and REST elevation grids.
// When it starts it asks the service's metadata for the current imagery address and then activates
// `enableTile`.
#include "engine/tiles/TileProvider.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <string>
#include <vector>

namespace plat {
class WebClient;
}

class Bing : public TileProvider {
public:
    Bing();

    std::string BingKey; // setting; sent over https only
    int elevationResolution = 11;
    std::string elevationServerUrl;
    // "{quadkey}" is replaced by the tile's quadkey.
    std::string imagerySubServerUrl;
    std::string imageryServerUrl;
    std::vector<std::string> imageryServerSubdomains;
    plat::Handle<plat::SceneObject> enableTile; // activated once the metadata has arrived
    plat::WebClient* webClient = nullptr;       // the process-wide client when null

    std::string getTileImageUrl(const GoogleTile& tile) override;
    std::string getTileElevationUrl(const GoogleTile& tile) override;

    // The metadata query of the imagery address.
    std::string metadataUrl() const;
    // Takes the imagery address from a metadata answer; false (nothing changed) when the answer
    // lacks the expected members.
    bool applyMetadata(std::string_view json);

protected:
    void start() override;

private:
    plat::Routine fetchMetadata();
};
