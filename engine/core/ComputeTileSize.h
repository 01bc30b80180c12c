#pragma once
// Debug aid: logs the edges of a tile at start.
#include "engine/tiles/GoogleTile.h"
#include "platform/core/Component.h"

class ComputeTileSize : public plat::Component {
public:
    GoogleTile tile;

protected:
    void start() override;
};
