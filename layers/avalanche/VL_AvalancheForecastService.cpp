/*
 * Puts today's danger ratings on the map with two chained requests: the day's ratings first, then
 * the centroid file that gives each region id its positions. toggleRiskMarkerDisplay flips the
 * flag and either removes the icons or starts the requests. hideMarkers raises generation_, and
 * requestAndShowMarkers calls it first, so both answers can tell whether they are still wanted.
 * riskMarkers keeps the placer's ids, without which the icons could not be removed again.
 */
#include "layers/avalanche/VL_AvalancheForecastService.h"

#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "layers/VL_ViewSeam.h"
#include "layers/avalanche/CaamlBulletin.h"
#include "layers/avalanche/VL_AvalancheForecastViewCtrl.h"
#include "platform/core/Log.h"
#include "platform/net/HostSettings.h"
#include "platform/text/DateTime.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <unordered_map>

namespace {

// One icon position. A tap needs both ids: parentId names the bulletin file to fetch, and id picks
// the region's bulletin inside it.
struct Centroid {
    std::string id, parentId;
    float lat = 0, lng = 0, elevation = 0;
};

std::string textOf(const nlohmann::json& o, const char* name) {
    auto it = o.find(name);
    if (it == o.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    // Ids written as integers become text, so that they can match the ratings file's keys.
    if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
    return {};
}

// A number of the file as a float: absent, non-finite or out of range reads as 0.
float toFloat(const nlohmann::json& v) {
    if (!v.is_number()) return 0.f;
    const double d = v.get<double>();
    // NaN fails the comparison and so ends as 0 without a test of its own.
    return std::abs(d) <= 1e7 ? static_cast<float>(d) : 0.f;
}

float numberOf(const nlohmann::json& o, const char* name) {
    auto it = o.find(name);
    return it != o.end() ? toFloat(*it) : 0.f;
}

// The centroid file's features by region id, each id's features in file order.
std::unordered_map<std::string, std::vector<Centroid>> readCentroids(const std::string& body) {
    // A file over 64 MiB gives an empty map, so no icons are drawn.
    constexpr std::size_t kMaxBytes = 64u << 20, kMaxFeatures = 200000;
    std::unordered_map<std::string, std::vector<Centroid>> out;
    if (body.size() > kMaxBytes) return out;
    std::size_t read = 0;
    auto root = nlohmann::json::parse(body, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return out;
    auto features = root.find("features");
    if (features == root.end() || !features->is_array()) return out;
    for (const auto& f : *features) {
        // Counts every feature looked at, usable or not, so the limit bounds the work and not just
        // the result.
        if (read++ >= kMaxFeatures) break;
        if (!f.is_object()) continue;
        auto props = f.find("properties");
        auto geometry = f.find("geometry");
        if (props == f.end() || !props->is_object() || geometry == f.end() || !geometry->is_object())
            continue;
        auto coords = geometry->find("coordinates");
        if (coords == geometry->end() || !coords->is_array() || coords->size() < 2 ||
            !(*coords)[0].is_number() || !(*coords)[1].is_number())
            continue;
        Centroid c;
        c.id = textOf(*props, "id");
        c.parentId = textOf(*props, "parent_id");
        c.elevation = numberOf(*props, "elevation");
        // GeoJSON positions put the longitude first and the latitude second.
        c.lng = toFloat((*coords)[0]);
        c.lat = toFloat((*coords)[1]);
        // std::move is only a cast here; `c` is emptied inside push_back, after c.id has served as
        // the key.
        out[c.id].push_back(std::move(c));
    }
    return out;
}

} // namespace

std::string VL_AvalancheForecastService::forecastUrl() {
    return plat::HostSettings::shared().baseUrl(plat::HostRole::AvalancheBulletins) + "/eaws_bulletins/";
}

std::string VL_AvalancheForecastService::centroidsUrl() {
    return plat::HostSettings::shared().baseUrl(plat::HostRole::FilesBucket) +
           "/eaws_regions_centroids_with_elevation.geojson";
}

std::string VL_AvalancheForecastService::today() {
    return plat::DateTime::today().format("yyyy-MM-dd");
}

void VL_AvalancheForecastService::toggleRiskMarkerDisplay() {
    // The flag is changed before the requests start, because their answers are dropped while it is
    // false.
    const bool wasOn = showRiskMarkers;
    showRiskMarkers = !showRiskMarkers;
    if (wasOn)
        hideMarkers();
    else
        requestAndShowMarkers();
}

// Leaves showRiskMarkers alone, which lets requestAndShowMarkers use it to clear old icons while
// the layer stays on.
void VL_AvalancheForecastService::hideMarkers() {
    IVL_MarkerPlacer& placer = markerPlacer();
    for (auto id : riskMarkers)
        placer.removeFeature(id);
    riskMarkers.clear();
    ++generation_; // answers still on their way belong to what was just removed
}

void VL_AvalancheForecastService::requestAndShowMarkers() {
    hideMarkers();
    // Has to be read after hideMarkers, which raises it; an earlier value would make this
    // request's own answers look outdated.
    const std::uint64_t generation = generation_;
    plat::Handle<VL_AvalancheForecastService> self(this);
    // Taken once, so that folder and file name agree even around midnight. The path becomes
    // "yyyy-MM-dd/yyyy-MM-dd.ratings.json".
    const std::string d = today();
    VL_HttpRequestFactory::sendGetRequest(
        forecastUrl() + d + "/" + d + ".ratings.json",
        [self, generation](const VL_HTTPRequestUtils::VL_HTTPResponse& r) {
            VL_AvalancheForecastService* s = self.get();
            // `s` is tested first because the later conditions read through it; the service may be
            // gone by the time the answer comes.
            if (!s || !r.IsSuccess() || generation != s->generation_ || !s->showRiskMarkers) return;
            auto ratings =
                CaamlBulletinParser::parseRatings(r.DataAsText(), r.Request() ? r.Request()->Url : "");
            if (!ratings) {
                plat::logError(ratings.error().message);
                return;
            }
            // Shared, because the list must outlive this callback until the second answer, and
            // copies of the inner callback then share one list.
            auto levels = std::make_shared<std::vector<std::pair<std::string, int>>>(std::move(*ratings));
            VL_HttpRequestFactory::sendGetRequest(
                centroidsUrl(),
                [self, generation, levels](const VL_HTTPRequestUtils::VL_HTTPResponse& c) {
                    VL_AvalancheForecastService* s2 = self.get();
                    if (!s2) return;
                    if (!c.IsSuccess()) {
                        plat::logError("Error loading eaws regions : " + std::to_string(c.StatusCode()));
                        return;
                    }
                    // Checked again: the layer may have been switched off, or on anew, during the
                    // second request.
                    if (generation != s2->generation_ || !s2->showRiskMarkers) return;
                    const auto centroids = readCentroids(c.DataAsText());
                    for (const auto& [regionId, level] : *levels) {
                        auto it = centroids.find(regionId);
                        // Regions without a centroid are passed over. The level test keeps the
                        // sprite index below within 0 to 4.
                        if (it == centroids.end() || level <= 0 || level > 5) continue;
                        // An id may have several features, and each of them gets its own icon.
                        for (const Centroid& f : it->second) {
                            VL_IconMarkerSpec spec;
                            spec.lat = f.lat;
                            spec.lng = f.lng;
                            spec.altitude = f.elevation;
                            // Level 1 uses the first sprite, so level 3 takes riskSprites[2].
                            spec.icon = s2->riskSprites[static_cast<std::size_t>(level - 1)];
                            spec.size = {1, 1};
                            spec.faceCamera = true;
                            spec.verticalLine = false;
                            // The ids are copied into the tap handler, because `centroids` is gone
                            // once this callback ends.
                            spec.onTap = [parent = f.parentId, id = f.id] {
                                VL_ViewSeam::switch2View(std::string(kViewName));
                                if (auto* view = VL_AvalancheForecastViewCtrl::Instance())
                                    view->loadAndDisplayForecast(parent, id);
                            };
                            // Stored straight away, so that the next hideMarkers can remove the
                            // icon.
                            s2->riskMarkers.push_back(markerPlacer().addMarker(spec));
                        }
                    }
                },
                false, 10);
        },
        true, 10);
}
