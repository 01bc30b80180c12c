/*
 * Forwards each tile address request to the provider set in the matching handle at that moment, so
 * a switched imagery layer takes effect with the next call.
 */
#include "engine/providers/MultiDataProvider.h"

#include "engine/providers/ElevationProvider.h"
#include "engine/providers/ImageryProvider.h"

std::string MultiDataProvider::getTileImageUrl(const GoogleTile& tile) {
    ImageryProvider* p = imageryProvider.get();
    return p ? p->getTileDataUrl(tile) : std::string();
}

std::string MultiDataProvider::getTileElevationUrl(const GoogleTile& tile) {
    ElevationProvider* p = elevationProvider.get();
    return p ? p->getTileDataUrl(tile) : std::string();
}
