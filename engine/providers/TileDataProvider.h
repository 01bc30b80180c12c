#pragma once
// One source of one kind of tile data (an imagery layer, an elevation source, vector tiles): the URL
// of each tile and the description of the source that offline downloads send to the download
// service.
#include "platform/core/Component.h"

#include <string>

class GoogleTile;

// A text a source gives, or why it has none (failures are values, not exceptions).
struct SourceText {
    std::string value;
    std::string error; // empty when value holds the text

    bool ok() const { return error.empty(); }
    static SourceText of(std::string v) { return SourceText{std::move(v), {}}; }
    static SourceText failure(std::string why) { return SourceText{{}, std::move(why)}; }
};

class TileDataProvider : public plat::Component {
public:
    std::string providerID;    // also the folder of its offline tiles
    std::string fileExtension; // "tif", "pbf", "jpg", ...
    bool downloadAllowed = false;
    int maxZoom = 19;
    int minZoom = 0; // stored only

    virtual std::string getTileDataUrl(const GoogleTile& tile) = 0;
    // The URL template with "{Z}", "{X}", "{Y}" from which the download service fetches the tiles.
    virtual SourceText getLeafletStyleUrl() = 0;

    // {"url":"<template>","providerID":"<id>","fileExtension":"<ext>","maxZoom":<n>}, without
    // spaces; texts are escaped as JSON needs. Fails when the source has no template.
    SourceText toJsonString();

protected:
    // The error value of sources whose template does not exist.
    static SourceText notImplemented(std::string_view provider);
};
