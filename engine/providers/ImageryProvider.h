#pragma once
// An imagery layer as the user sees it in the layer list.
#include "engine/providers/TileDataProvider.h"

#include <memory>
#include <string>

namespace plat {
class Texture;
}

class ImageryProvider : public TileDataProvider {
public:
    std::shared_ptr<plat::Texture> thumbnail;
    std::string displayName;
    // When set and this layer is current, every tile download carries it as "User-Agent".
    std::string requiredUserAgent;
    std::string attribution = "Vallora | \xC2\xA9 OpenStreetMap contributors";
    // Account role needed to see the layer (a filter of the layer list, not an access check).
    std::string requiredExtra;
    bool addSnowCoverAI = false;
    bool displayPeakNames = false;
    bool displaySkiroutes = false;

    // The layer being drawn: the imagery member of the scene's multi-provider, or null.
    static ImageryProvider* current();
};
