/*
 * Supplies imagery and elevation addresses for tiles and refreshes the imagery address once at
 * start. The constructor sets a usable default address, so tile queries work before the metadata
 * arrives. start() launches fetchMetadata(), which waits for the answer, lets applyMetadata()
 * replace imagerySubServerUrl and only then activates the waiting object. Later calls of
 * getTileImageUrl() pick up the new address.
 */
#include "engine/providers/Bing.h"

#include "engine/providers/BingElevationOnlyProvider.h"
#include "engine/providers/ProviderUrl.h"
#include "engine/tiles/TileUtils.h"
#include "platform/core/SceneObject.h"
#include "platform/net/HostSettings.h"
#include "platform/net/Redact.h"
#include "platform/net/WebClient.h"

#include <nlohmann/json.hpp>

Bing::Bing()
    : BingKey(plat::HostSettings::shared().value(plat::SettingKey::AerialImageryKey)),
      elevationServerUrl(BingElevationOnlyProvider::defaultElevationServerUrl()),
      imagerySubServerUrl(plat::HostSettings::shared().baseUrl(plat::HostRole::AerialTiles) +
                          "/tiles/a{quadkey}.jpeg?g=3986") {}

// Works on a copy, so the template keeps its placeholder for the next tile. Only the first
// placeholder is replaced, and an address without one is returned unchanged.
std::string Bing::getTileImageUrl(const GoogleTile& tile) {
    std::string url = imagerySubServerUrl;
    const std::string_view placeholder = "{quadkey}";
    if (std::size_t at = url.find(placeholder); at != std::string::npos)
        url.replace(at, placeholder.size(), TileUtils::googleToQuadkey(tile));
    return url;
}

std::string Bing::getTileElevationUrl(const GoogleTile& tile) {
    return BingElevationOnlyProvider::elevationUrl(elevationServerUrl, tile, elevationResolution, BingKey);
}

std::string Bing::metadataUrl() const {
    std::string base = plat::HostSettings::shared().baseUrl(plat::HostRole::AerialRest) +
                       "/REST/v1/Imagery/Metadata/Aerial?key=";
    return base + ProviderUrl::secretOverHttps(BingKey, base, "Aerial imagery metadata");
}

void Bing::start() {
    startRoutine(fetchMetadata());
}

// A coroutine: it suspends until the request is done and then carries on with the checks below.
plat::Routine Bing::fetchMetadata() {
    auto request = plat::WebRequest::get(metadataUrl());
    (webClient ? *webClient : plat::WebClient::shared()).send(request);
    co_await plat::untilDone(request);
    // The body is parsed only if the request succeeded. Either failure ends the routine without
    // activating anything.
    if (!request->isSuccess() || !applyMetadata(request->body())) {
        // The default imagery address stays; the tile is not enabled.
        plat::logRedactedF(plat::LogLevel::Warning, "Aerial imagery metadata not usable ({}): {}",
                           request->statusCode(), request->url());
        co_return;
    }
    // Comes after the new address is in place, so whatever the activation sets off already sees
    // it. An unset enableTile is allowed.
    if (plat::SceneObject* tile = enableTile.get()) tile->setActive(true);
}

// Reads the first resource of the first resource set and ignores further ones. Every check comes
// before the first member is written, which is what keeps the old address intact on a false
// return.
bool Bing::applyMetadata(std::string_view text) {
    // With exceptions turned off, malformed text yields a discarded value, tested next, instead of
    // a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return false;
    // Points into doc and copies nothing, so it is valid only while doc lives.
    const nlohmann::json* resource = nullptr;
    if (auto sets = doc.find("resourceSets"); sets != doc.end() && sets->is_array() && !sets->empty()) {
        const nlohmann::json& set = (*sets)[0];
        if (set.is_object())
            if (auto res = set.find("resources"); res != set.end() && res->is_array() && !res->empty())
                resource = &(*res)[0];
    }
    if (!resource || !resource->is_object()) return false;
    auto url = resource->find("imageUrl");
    auto subs = resource->find("imageUrlSubdomains");
    if (url == resource->end() || !url->is_string() || subs == resource->end() || !subs->is_array() ||
        subs->empty())
        return false;
    // Collected in a local list first: a non-string entry halfway through must not leave the
    // member half filled.
    std::vector<std::string> subdomains;
    for (const auto& s : *subs) {
        if (!s.is_string()) return false;
        subdomains.push_back(s.get<std::string>());
    }
    imageryServerUrl = url->get<std::string>();
    imageryServerSubdomains = std::move(subdomains);
    // Only the first subdomain is used. With the subdomains "t0" and "t1",
    // "{subdomain}.tiles/a{quadkey}" becomes "t0.tiles/a{quadkey}"; the quadkey placeholder stays
    // for getTileImageUrl() to fill.
    std::string sub = imageryServerUrl;
    const std::string_view placeholder = "{subdomain}";
    if (std::size_t at = sub.find(placeholder); at != std::string::npos)
        sub.replace(at, placeholder.size(), imageryServerSubdomains.front());
    imagerySubServerUrl = sub;
    return true;
}
