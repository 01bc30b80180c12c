#include "engine/providers/TileDataProvider.h"

#include <nlohmann/json.hpp>

SourceText TileDataProvider::toJsonString() {
    SourceText url = getLeafletStyleUrl();
    if (!url.ok()) return url;
    nlohmann::ordered_json j;
    j["url"] = url.value;
    j["providerID"] = providerID;
    j["fileExtension"] = fileExtension;
    j["maxZoom"] = maxZoom;
    // Invalid UTF-8 in a scene text is replaced rather than thrown on.
    return SourceText::of(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

SourceText TileDataProvider::notImplemented(std::string_view provider) {
    return SourceText::failure(std::string(provider) + ": this source has no URL template for downloads");
}
