/*
 * Answers every tile with the same fixed word and offers no style address.
 */
#include "engine/providers/GeoTiffSqliteProvider.h"

std::string GeoTiffSqliteProvider::getTileDataUrl(const GoogleTile&) {
    return "sqlite";
}

plat::Result<std::string> GeoTiffSqliteProvider::getLeafletStyleUrl() {
    return notImplemented("GeoTiffSqliteProvider");
}
