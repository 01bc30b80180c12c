// The weather layer's hot paths: reading one forecast answer (113 series of 168 hours) beside a bare
// ordered JSON parse of the same text, and one redraw of 425 grid points beside creating and
// removing as many bare 3D markers.
#include "engine/geo/VL_Location.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "layers/VL_MarkerPlacer.h"
#include "layers/weather/OpenMeteoParser.h"
#include "layers/weather/VL_Meteo3D.h"
#include "platform/core/SceneObject.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/layers/LayerServers.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

const std::string& answer() {
    static const std::string text = vtest::OpenMeteoAnswer{}.json();
    return text;
}

void BM_ParseForecastAnswer(benchmark::State& state) {
    for (auto _ : state) {
        auto r = OpenMeteoParser::parse(answer());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(answer().size()));
}
BENCHMARK(BM_ParseForecastAnswer)->Unit(benchmark::kMillisecond);

void BM_BareOrderedJsonParse(benchmark::State& state) {
    for (auto _ : state) {
        auto j = nlohmann::ordered_json::parse(answer());
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(answer().size()));
}
BENCHMARK(BM_BareOrderedJsonParse)->Unit(benchmark::kMillisecond);

constexpr int kPoints = 425; // a 20 km x 30 km view in cells of 1200 m

void BM_RedrawOf425Points(benchmark::State& state) {
    vtest::SceneHarness h;
    plat::SceneObject::create("Globe")->addComponent<KaltoTilePositionUpdater>();
    auto* m = VL_Meteo3D::Instance();
    m->cameraZoom = [] { return 5000.f; };
    m->cellWidthInMeters = m->cellHeightInMeters = 1200;
    auto forecast = std::make_shared<const TimedMeteoData>(*OpenMeteoParser::parse(answer()));
    // The chosen hour: noon of the answer's first day, whatever day the harness clock shows.
    const plat::DateTime first = forecast->data.begin()->first;
    m->time = static_cast<int>((first - plat::DateTime::today()).totalSeconds() / 3600) + 12;
    for (int i = 0; i < kPoints; ++i)
        m->forecastData.emplace_back(std::make_shared<VL_Location>(46.f + static_cast<float>(i / 25) * 0.01f,
                                                                   7.f + static_cast<float>(i % 25) * 0.01f,
                                                                   0.f),
                                     forecast);
    for (auto _ : state) {
        m->refreshDisplay(true);
        h.step(); // the removed boxes go at the end of the frame
    }
    state.counters["boxes"] = static_cast<double>(m->markerInstances.size());
}
BENCHMARK(BM_RedrawOf425Points)->Unit(benchmark::kMillisecond);

void BM_Create425BareMarkers(benchmark::State& state) {
    vtest::SceneHarness h;
    plat::SceneObject::create("Globe")->addComponent<KaltoTilePositionUpdater>();
    std::vector<IVL_MarkerPlacer::MarkerId> ids;
    for (auto _ : state) {
        for (auto id : ids)
            markerPlacer().removeFeature(id);
        ids.clear();
        for (int i = 0; i < kPoints; ++i) {
            plat::SceneObject* content = plat::SceneObject::create("Content");
            ids.push_back(markerPlacer().add3DMarker(*content, 46.f + static_cast<float>(i / 25) * 0.01f,
                                                     7.f + static_cast<float>(i % 25) * 0.01f, 1000.f, 1.f));
        }
        h.step();
    }
}
BENCHMARK(BM_Create425BareMarkers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
