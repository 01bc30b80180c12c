#pragma once
// One source of one kind of tile data (an imagery layer, an elevation source, vector tiles): the URL
// of each tile and the description of the source that offline downloads send to the download
// service.
#include "platform/core/Component.h"
#include "platform/core/Result.h"

#include <string>

class GoogleTile;

class TileDataProvider : public plat::Component {
public:
    std::string providerID;    // also the folder of its offline tiles
    std::string fileExtension; // "tif", "pbf", "jpg", ...
    bool downloadAllowed = false;
    int maxZoom = 19;
    int minZoom = 0; // stored only

    virtual std::string getTileDataUrl(const GoogleTile& tile) = 0;
    // The URL template with "{Z}", "{X}", "{Y}" from which the download service fetches the tiles.
    virtual plat::Result<std::string> getLeafletStyleUrl() = 0;

    // {"url":"<template>","providerID":"<id>","fileExtension":"<ext>","maxZoom":<n>}, without
    // spaces; texts are escaped as JSON needs. Fails when the source has no template.
    plat::Result<std::string> toJsonString();

protected:
    // The error value of sources whose template does not exist.
    static plat::Error notImplemented(std::string_view provider);
};
