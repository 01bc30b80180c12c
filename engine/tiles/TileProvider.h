#pragma once
// The source of a globe's tile data. The scene holds one; the starter tile and every tile split
// from it take their data through it. Its operations are added by the tile providers themselves.
#include "platform/core/Component.h"

class TileProvider : public plat::Component {
public:
    ~TileProvider() override = default;
};
