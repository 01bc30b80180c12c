/*
 * Turns a source's URL template and settings into the JSON description for downloads, passing on
 * the template's error unchanged when there is none. The ordered JSON type keeps the keys in the
 * order they are inserted.
 */
#include "engine/providers/TileDataProvider.h"

#include <nlohmann/json.hpp>

plat::Result<std::string> TileDataProvider::toJsonString() {
    plat::Result<std::string> url = getLeafletStyleUrl();
    if (!url.ok()) return url;
    nlohmann::ordered_json j;
    j["url"] = *url;
    j["providerID"] = providerID;
    j["fileExtension"] = fileExtension;
    j["maxZoom"] = maxZoom;
    // Invalid UTF-8 in a scene text is replaced rather than thrown on.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

plat::Error TileDataProvider::notImplemented(std::string_view provider) {
    return plat::fail(std::string(provider) + ": this source has no URL template for downloads");
}
