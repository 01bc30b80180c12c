#pragma once
// A source of terrain elevation tiles.
#include "engine/providers/TileDataProvider.h"

class ElevationProvider : public TileDataProvider {};
