#pragma once
// The terrain part of a tile object: whether the tile's elevation mesh has been applied. The
// meshing itself and the display's other operations come with the terrain meshes.
#include "platform/core/Component.h"

class KaltoElevationDisplay : public plat::Component {
public:
    // True once the tile shows its own elevation mesh (ray casts skip the tile until then).
    bool elevationLoaded = false;
};
