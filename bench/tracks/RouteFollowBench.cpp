// One route-follower estimate (validation, window search and the remaining figures over the rest of
// the route) for routes of 1k, 20k and 100k points and records of 1k and 36k fixes, beside one bare
// float-haversine pass over the same route; and the copy of the recorded list each job starts from.
#include "engine/geo/VL_Location.h"
#include "engine/geo/VL_MesureUtils.h"
#include "tracks/VL_RouteFollowService.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// A route north from 45.9, 6.87 with a point every ~11 m and some climb.
VL_LocationList route(std::size_t n) {
    VL_LocationList out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float f = static_cast<float>(i);
        out.push_back(std::make_shared<VL_Location>(45.9f + f * 1e-4f, 6.87f + 1e-4f * std::sin(f * 0.01f),
                                                    1000.f + 200.f * std::sin(f * 1e-3f)));
    }
    return out;
}

// A record along the route's first points, one fix per ~1.5 m.
VL_LocationList record(std::size_t n) {
    VL_LocationList out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(std::make_shared<VL_Location>(45.9f + static_cast<float>(i) * 1.35e-5f, 6.87f, 1000.f));
    return out;
}

void BM_FollowerEstimate(benchmark::State& state) {
    const VL_LocationList R = route(static_cast<std::size_t>(state.range(0)));
    const VL_LocationList H = record(static_cast<std::size_t>(state.range(1)));
    // The steady state: placed and validated up to the last fix, one new fix to look at.
    VL_RouteFollowService::FollowState s0;
    VL_RouteFollowService::estimatePosition(R, VL_LocationList(H.begin(), H.end() - 1), H[H.size() - 2].get(),
                                            s0);
    s0.lastValidationTrackPointID = static_cast<int>(H.size()) - 1;
    for (auto _ : state) {
        VL_RouteFollowService::FollowState s = s0;
        VL_RouteFollowService::estimatePosition(R, H, H.back().get(), s);
        benchmark::DoNotOptimize(s.RemainingDistance);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FollowerEstimate)
    ->ArgsProduct({{1000, 20000, 100000}, {1000, 36000}})
    ->ArgNames({"route", "record"})
    ->Unit(benchmark::kMicrosecond);

// The baseline: one float haversine per route segment, summed.
void BM_RouteHaversinePass(benchmark::State& state) {
    const VL_LocationList R = route(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        float d = 0;
        for (std::size_t i = 1; i < R.size(); ++i)
            d += VL_MesureUtils::distanceBetweenLocations(*R[i - 1], *R[i]);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_RouteHaversinePass)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(100000)
    ->ArgName("route")
    ->Unit(benchmark::kMicrosecond);

// What the main thread pays per job: the snapshot of the recorded list.
void BM_RecordSnapshot(benchmark::State& state) {
    const VL_LocationList H = record(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto copy = std::make_shared<const VL_LocationList>(H);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_RecordSnapshot)->Arg(1000)->Arg(36000)->ArgName("record")->Unit(benchmark::kMicrosecond);

} // namespace
