#pragma once
// A diagnostic: at start it downloads one vector tile and logs its decoded points. Main thread only.
#include "engine/tiles/GoogleTile.h"
#include "platform/core/Component.h"

#include <string>

class VL_VectorTileTest : public plat::Component {
public:
    GoogleTile coords{2118, 1459, 12};
    std::string tile_url; // the vector tile server base, set at creation

    VL_VectorTileTest();

protected:
    void start() override;
};
