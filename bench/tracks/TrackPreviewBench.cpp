// The preview's work on opening a track: the figures its background job computes and the altitude
// profile it samples on the main thread, for a smoothed track and for a day at 1 Hz.
#include "engine/geo/VL_Location.h"
#include "tracks/VL_TrackPreviewCtrl.h"
#include "tracks/VL_TrackPreviewService.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

std::shared_ptr<VL_LocationList> walk(std::size_t n) {
    const plat::DateTime start(2024, 6, 1, 8, 0, 0, 0, plat::DateTimeKind::Utc);
    auto list = std::make_shared<VL_LocationList>();
    list->reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float f = static_cast<float>(i);
        list->push_back(std::make_shared<VL_Location>(45.f + f * 1e-5f, 6.f + f * 1e-5f,
                                                      1000.f + 300.f * std::sin(f * 1e-3f),
                                                      start.addSeconds(static_cast<double>(i))));
    }
    return list;
}

void BM_PreviewStatistics(benchmark::State& state) {
    auto pts = walk(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(VL_TrackPreviewService::computeStats(pts, true).totalDistance);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PreviewStatistics)->Arg(14999)->Arg(86400)->Unit(benchmark::kMillisecond);

void BM_PreviewAltitudeProfile(benchmark::State& state) {
    auto pts = walk(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(VL_TrackPreviewCtrl::altitudeProfile(*pts).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PreviewAltitudeProfile)->Arg(14999)->Arg(86400)->Unit(benchmark::kMicrosecond);

} // namespace
