/*
 * Converts the tile id to geographic bounds once and logs the east, west and north edges as
 * culture-independent number text.
 */
#include "engine/core/ComputeTileSize.h"

#include "engine/tiles/TileUtils.h"
#include "platform/core/Log.h"
#include "platform/text/NumberText.h"

void ComputeTileSize::start() {
    const TileBounds b = TileUtils::getGoogleTileBounds(tile);
    plat::logInfo("eastLong  : " + plat::doubleText(b.eastLong) + " westLong  : " +
                  plat::doubleText(b.westLong) + " northLat  : " + plat::doubleText(b.northLat));
}
