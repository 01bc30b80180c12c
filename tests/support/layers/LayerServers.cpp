#include "tests/support/layers/LayerServers.h"

#include "app/scenes/LoadingMessageTemplates.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/net/VL_WebRequestBackend.h"
#include "layers/weather/VL_Meteo3D.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberText.h"
#include "tests/support/net/Pump.h"

#include <nlohmann/json.hpp>

namespace vtest {

namespace {

constexpr int kLevels[] = {1000, 950, 925, 900, 850, 800, 750, 700, 650,
                           600,  550, 500, 450, 400, 350, 300, 275, 250};

int levelIndex(const std::string& name) {
    const auto underscore = name.rfind('_');
    if (underscore == std::string::npos || name.size() < 4 || name.compare(name.size() - 3, 3, "hPa") != 0)
        return -1;
    const int hpa = plat::parseInt32(name.substr(underscore + 1, name.size() - underscore - 4)).value_or(-1);
    for (int i = 0; i < 18; ++i)
        if (kLevels[i] == hpa) return i;
    return -1;
}

} // namespace

double OpenMeteoAnswer::value(const std::string& name, int hour) {
    const int l = levelIndex(name);
    if (name == "temperature_2m") return 10 + hour;
    if (name == "dewpoint_2m") return hour * 0.5;
    if (name == "precipitation") return hour % 5;
    if (name == "weathercode") return hour % 4;
    if (name == "snowfall") return hour % 24 == 3 ? 0.4 : 0;
    if (name.rfind("geopotential_height", 0) == 0) return 100 + 450 * l;
    if (name.rfind("cloudcover", 0) == 0) return (l * 10 + hour) % 100;
    if (name.rfind("windspeed", 0) == 0) return 5 + 3 * l;
    if (name.rfind("winddirection", 0) == 0) return (30 * l) % 360;
    if (name.rfind("dewpoint", 0) == 0) return -l;
    if (name.rfind("temperature", 0) == 0) return 15 - 4 * l;
    return 0;
}

std::string OpenMeteoAnswer::json() const {
    nlohmann::ordered_json root;
    root["latitude"] = 45.9;
    root["longitude"] = 6.9;
    root["elevation"] = elevation;
    nlohmann::ordered_json hourly;
    auto start = plat::DateTime::parseExact(startUtc, "yyyy-MM-ddTHH:mm").value_or(plat::DateTime());
    nlohmann::ordered_json times = nlohmann::ordered_json::array();
    for (int i = 0; i < hours; ++i)
        times.push_back(start.addHours(i).format("yyyy-MM-ddTHH:mm"));
    hourly["time"] = times;
    std::string list = VL_Meteo3D::hourlyVariableList();
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t comma = list.find(',', at);
        const std::string name = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        nlohmann::ordered_json series = nlohmann::ordered_json::array();
        for (int i = 0; i < hours; ++i) {
            if (isNull && isNull(name, i))
                series.push_back(nullptr);
            else
                series.push_back(values ? values(name, i) : value(name, i));
        }
        hourly[name] = series;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    root["hourly"] = hourly;
    return root.dump();
}

std::string ratingsFile() {
    return R"({"maxDangerRatings":{"CH-1":3,"CH-1:high":4,"AT-7":0,"IT-3":6,"FR-2":2,"XX-0":5}})";
}

std::string centroidsFile() {
    auto feature = [](const char* id, const char* parent, double lng, double lat, double elevation) {
        return nlohmann::ordered_json{
            {"type", "Feature"},
            {"properties", {{"id", id}, {"parent_id", parent}, {"elevation", elevation}}},
            {"geometry", {{"type", "Point"}, {"coordinates", {lng, lat}}}}};
    };
    nlohmann::ordered_json root{{"type", "FeatureCollection"}};
    root["features"] = {feature("CH-1", "CH", 7.5, 46.5, 2100), feature("AT-7", "AT", 11.4, 47.2, 1800),
                        feature("IT-3", "IT", 10.1, 46.1, 2300), feature("FR-2", "FR", 6.4, 45.2, 1900)};
    return root.dump();
}

std::string bulletinFileCH() {
    return R"({"bulletins":[
 {"regions":[{"regionID":"CH-9","name":"Other"}],
  "dangerRatings":[{"mainValue":"low","validTimePeriod":"all_day"}]},
 {"regions":[{"regionID":"CH-0"},{"regionID":"CH-1","name":"North"}],
  "publicationTime":"2024-05-01T16:00:00Z",
  "snowpackStructure":{"highlights":"Crust<br/>wet&nbsp;snow","comment":"<p>Old snow</p>"},
  "avalancheActivity":{"comment":"<h2>Wet slides</h2><ul><li>south</li></ul>"},
  "dangerRatings":[
   {"mainValue":"considerable","validTimePeriod":"earlier","elevation":{"lowerBound":"2200"},"aspects":["N","NE"]},
   {"mainValue":"moderate","validTimePeriod":"earlier","elevation":{"upperBound":"2200"},"aspects":["NE"]},
   {"mainValue":"moderate","validTimePeriod":"all_day","elevation":{"lowerBound":"2000"}},
   {"mainValue":"no_snow","validTimePeriod":"all_day","elevation":{"upperBound":"2000"}}],
  "avalancheProblems":[{"problemType":"wet_snow","validTimePeriod":"earlier","aspects":["N","S"]},
                       {"problemType":"wind_slab","validTimePeriod":"later","aspects":["W"]}],
  "source":{"provider":{"name":"Alpine Warning Service","website":"https://warning.example/ch"}}}]})";
}

// ---------------------------------------------------------------- recording placer

RecordingPlacer::MarkerId RecordingPlacer::addMarker(const VL_IconMarkerSpec& spec) {
    icons[++next_] = Icon{spec, false};
    return next_;
}

RecordingPlacer::MarkerId RecordingPlacer::add3DMarker(plat::SceneObject& content, float lat, float lng,
                                                       float altitude, float) {
    boxes[++next_] = Box{&content, lat, lng, altitude, false};
    return next_;
}

void RecordingPlacer::setColor(MarkerId id, const plat::Color& color) {
    if (auto it = icons.find(id); it != icons.end()) it->second.spec.color = color;
}

void RecordingPlacer::removeFeature(MarkerId id) {
    if (auto it = icons.find(id); it != icons.end()) it->second.removed = true;
    if (auto it = boxes.find(id); it != boxes.end() && !it->second.removed) {
        it->second.removed = true;
        if (it->second.content) it->second.content->world().destroy(it->second.content);
        it->second.content = nullptr;
    }
}

std::vector<const RecordingPlacer::Icon*> RecordingPlacer::liveIcons() const {
    std::vector<const Icon*> out;
    for (const auto& [id, icon] : icons)
        if (!icon.removed) out.push_back(&icon);
    return out;
}

std::vector<const RecordingPlacer::Box*> RecordingPlacer::liveBoxes() const {
    std::vector<const Box*> out;
    for (const auto& [id, box] : boxes)
        if (!box.removed) out.push_back(&box);
    return out;
}

// ---------------------------------------------------------------- fixture

LayerFixture::LayerFixture() : saved_(plat::HostSettings::shared()) {
    registerLoadingMessageTemplates();
    auto* jobs = plat::SceneObject::create("Jobs");
    jobs->addComponent<SorvinBackgroundJobsProcessor>()->setThreadPool(&pool);
    jobs->addComponent<SorvinBackgroundJobsCallbackCaller>();
    auto* processor = VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance();
    processor->setBackend(std::make_shared<VL_HTTPRequestUtils::VL_WebRequestBackend>(*client));
    auto& hosts = plat::HostSettings::shared();
    for (auto role : {plat::HostRole::Weather, plat::HostRole::Main, plat::HostRole::AvalancheBulletins,
                      plat::HostRole::FilesBucket})
        hosts.setHost(role, server.baseUrl());
    setMarkerPlacer(&placer);
}

LayerFixture::~LayerFixture() {
    settle(2);
    pool.waitIdle();
    setMarkerPlacer(nullptr);
    plat::HostSettings::shared() = saved_;
}

void LayerFixture::routeAll() {
    server.route("GET", "/v1/*", HttpReply{200, OpenMeteoAnswer{}.json(), "application/json", {}});
    server.route("GET", "/thermiks.json",
                 HttpReply{200, "[[45.9,6.9,900],[46.0,7.0,3000]]", "application/json", {}});
    server.route("GET", "/eaws_regions_centroids_with_elevation.geojson",
                 HttpReply{200, centroidsFile(), "application/json", {}});
    server.route("GET", "/eaws_bulletins/*", [](const HttpRequestRecord& r) {
        if (r.path.size() > 11 && r.path.compare(r.path.size() - 13, 13, ".ratings.json") == 0)
            return HttpReply{200, ratingsFile(), "application/json", {}};
        if (r.path.size() > 8 && r.path.compare(r.path.size() - 8, 8, "-CH.json") == 0)
            return HttpReply{200, bulletinFileCH(), "application/json", {}};
        return HttpReply{404, "not found", "text/plain", {}};
    });
}

bool LayerFixture::pump(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return pumpFrames(
        h, done,
        [&](std::chrono::milliseconds d) {
            client->waitForCompletion(d);
            pool.waitIdle();
        },
        timeout);
}

void LayerFixture::settle(int frames) {
    for (int i = 0; i < frames; ++i) {
        client->waitForCompletion(std::chrono::milliseconds(20));
        pool.waitIdle();
        h.step();
    }
}

std::size_t LayerFixture::requestsTo(const std::string& pathPrefix) const {
    std::size_t n = 0;
    for (const auto& r : server.requests())
        if (r.path.rfind(pathPrefix, 0) == 0) ++n;
    return n;
}

} // namespace vtest
