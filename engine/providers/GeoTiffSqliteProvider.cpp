#include "engine/providers/GeoTiffSqliteProvider.h"

std::string GeoTiffSqliteProvider::getTileDataUrl(const GoogleTile&) {
    return "sqlite";
}

SourceText GeoTiffSqliteProvider::getLeafletStyleUrl() {
    return notImplemented("GeoTiffSqliteProvider");
}
