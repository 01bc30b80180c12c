// The POI layer's hot paths: drawing a 5,000-feature answer (every feature a marker, summits with
// line and label) beside parsing the same answer, and one declutter frame over 300 summit labels
// beside the bare pairwise rotated-box test on the same number of boxes.
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "layers/poi/VL_POIAnswer.h"
#include "layers/poi/VL_POIService.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Features around 46 N 7 E: one in `summitEvery` is a named summit, the others huts.
std::string answer(int features, int summitEvery) {
    // Ordered JSON keeps the members in the order written here, so the text is the same on each
    // call with the same arguments.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < features; ++i) {
        // With 5,000 features and summitEvery 20, i = 0, 20, 40 and so on become 250 summits among
        // 4,750 huts; summitEvery 1 makes each feature a summit. It must not be 0, as it is the
        // divisor.
        const bool summit = i % summitEvery == 0;
        // Points fill rows of 400, longitude first as GeoJSON orders it: feature 401 lands at
        // 7.0001, 46.0001. No two features share a position.
        list.push_back(
            {{"type", "Feature"},
             {"properties",
              {{"category_ids", {{summit ? "335" : "12", {{"category_name", "x"}}}}},
               {"osm_tags", {{"name", "Place " + std::to_string(i)}, {"tourism", "alpine_hut"}}}}},
             {"geometry",
              {{"type", "Point"},
               {"coordinates", {7.0 + 0.0001 * (i % 400), 46.0 + 0.0001 * (i / 400), 1500.0 + i % 1500}}}}});
    }
    return nlohmann::ordered_json{{"type", "FeatureCollection"}, {"features", list}}.dump();
}

// The world member is constructed before the constructor body runs, so it exists when the scene
// objects are created. The service pointer does not own the component.
struct Map {
    plat::World world;
    VL_POIService* service = nullptr;
    Map() {
        auto* root = plat::SceneObject::create("Globe");
        root->addComponent<KaltoTilePositionUpdater>();
        root->addComponent<KaltoGeneralConfiguration>();
        auto* camObj = plat::SceneObject::create("Main Camera");
        camObj->setTag("MainCamera");
        camObj->addComponent<plat::Camera>()->transform().setPosition({1000, 1000, -5000});
        service = plat::SceneObject::create("POI")->addComponent<VL_POIService>();
        VL_POIdata summit, hut;
        summit.openPoiServiceID = 335;
        hut.openPoiServiceID = 12;
        hut.filterKey = "tourism";
        hut.filterValue = "alpine_hut";
        // The ids match the category keys answer() writes, 335 and 12, and the hut's filter
        // matches the tourism tag written on the features. Change them together.
        service->POICategories = {summit, hut};
        // Runs one zero-length frame now, so that first-frame work stays out of the timed loops.
        world.step(0.f);
    }
};

void BM_ParseAnswer5000(benchmark::State& state) {
    // Built once before the loop, so the time covers parsing and not the writing of the JSON.
    const std::string text = answer(5000, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(parsePOIAnswer(text, "bench"));
}
BENCHMARK(BM_ParseAnswer5000)->Unit(benchmark::kMillisecond);

void BM_DrawAnswer5000(benchmark::State& state) {
    Map map;
    // Parsed once up front; the loop then measures drawing without the parse.
    const VL_POIAnswer parsed = parsePOIAnswer(answer(5000, 20), "bench").value();
    for (auto _ : state) {
        map.service->UpdateMap(parsed);
        map.world.step(0.f); // the replaced markers go at the end of the frame
    }
}
BENCHMARK(BM_DrawAnswer5000)->Unit(benchmark::kMillisecond);

void BM_Declutter300Summits(benchmark::State& state) {
    Map map;
    // With summitEvery 1, i % 1 is 0 for each feature, so all 300 carry a label.
    map.service->UpdateMap(parsePOIAnswer(answer(300, 1), "bench").value());
    map.world.step(0.f);
    for (auto _ : state)
        map.service->declutterLabels();
    // Reports how many label boxes the service holds, so a time can be read against the real
    // amount of work.
    state.counters["labels"] = static_cast<double>(map.service->mapMarkersRect.size());
}
BENCHMARK(BM_Declutter300Summits)->Unit(benchmark::kMicrosecond);

void BM_RotatedBoxPairs300(benchmark::State& state) {
    std::vector<plat::Vector2> mins, maxs;
    for (int i = 0; i < 300; ++i) {
        // The multipliers scatter the boxes without a random generator: i = 60 gives x = 2220 %
        // 1900 = 320 and y = 3180 % 1000 = 180. The same boxes come out on each run.
        const float x = static_cast<float>((i * 37) % 1900), y = static_cast<float>((i * 53) % 1000);
        mins.emplace_back(x, y);
        maxs.emplace_back(x + 120.f, y + 30.f);
    }
    for (auto _ : state) {
        // Counts the boxes that touch at least one other. The inner loop stops at the first
        // overlap, so the worst case is 300 x 299 = 89,700 tests; a box is not tested against
        // itself, since that would hide it.
        int hidden = 0;
        for (std::size_t a = 0; a < mins.size(); ++a)
            for (std::size_t b = 0; b < mins.size(); ++b)
                if (a != b && rotatedBoxesOverlap(mins[a], maxs[a], mins[b], maxs[b], 45.f)) {
                    ++hidden;
                    break;
                }
        benchmark::DoNotOptimize(hidden);
    }
}
BENCHMARK(BM_RotatedBoxPairs300)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
