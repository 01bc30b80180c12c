// Whole-track statistics and median smoothing of long tracks, each beside a bare baseline of the same
// run, and the live calculator fed a 10 h recording at 1 Hz.
#include "engine/geo/VL_Location.h"
#include "engine/geo/VL_MesureUtils.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "platform/core/ThreadPool.h"
#include "tests/support/SceneHarness.h"
#include "tracks/VL_UserTrackLiveStatsComputer.h"
#include "tracks/VL_UserTrackStatsComputer.h"
#include "tracks/Vallora_trackfilteringTools.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>

namespace {

const plat::DateTime kStart(2024, 6, 1, 8, 0, 0, 0, plat::DateTimeKind::Utc);

// A noisy 1 Hz walk with altitude changes.
std::shared_ptr<VL_LocationList> walk(std::size_t n) {
    // The seed is fixed, so walks of the same length are identical and a method and its baseline
    // work on the same points.
    std::mt19937 rng(7);
    // In degrees: 2e-5 of latitude is about 2.2 m, against a step of about 1.1 m, so the noise
    // often outweighs the true movement.
    std::normal_distribution<float> noise(0.f, 2e-5f);
    auto list = std::make_shared<VL_LocationList>();
    list->reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float f = static_cast<float>(i);
        list->push_back(std::make_shared<VL_Location>(
            45.f + f * 1e-5f + noise(rng), 6.f + f * 1e-5f + noise(rng), 1000.f + 300.f * std::sin(f * 1e-3f),
            kStart.addSeconds(static_cast<double>(i))));
    }
    return list;
}

void BM_WholeTrackStatistics(benchmark::State& state) {
    // The track is built before the loop, so its cost is not measured.
    auto pts = walk(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Smoothing on, as the screens ask: it stops at 14,999 points, so a long track is measured raw.
        VL_UserTrackStatsComputer stats(pts, true, true);
        float gain, loss;
        plat::TimeSpan up, down;
        // The computer is new in each iteration, so nothing it keeps can carry over from the last
        // one. Both the distance and the figures below are then asked of the same object.
        benchmark::DoNotOptimize(stats.getTotalDistance());
        // Fills its four arguments, which is why they are declared without values above.
        stats.getTotalElevation(gain, loss, up, down);
        benchmark::DoNotOptimize(gain);
        benchmark::DoNotOptimize(stats.getDurationEstimationWithSlope(false));
    }
    // Counts points, so the rates for 14,999 and 100,000 points can be compared directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WholeTrackStatistics)->Arg(14999)->Arg(100000)->Unit(benchmark::kMillisecond);

// Baseline: the distance loop alone in float haversine over the same points.
void BM_BareHaversineLoop(benchmark::State& state) {
    auto pts = walk(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        float total = 0;
        // Starts at the second point because each step looks back one; an empty or single-point
        // track gives 0.
        for (std::size_t i = 1; i < pts->size(); ++i) {
            const VL_Location& a = *(*pts)[i - 1];
            const VL_Location& b = *(*pts)[i];
            const float dLat = (b.lat - a.lat) * VL_MesureUtils::kDeg2Rad;
            const float dLng = (b.lng - a.lng) * VL_MesureUtils::kDeg2Rad;
            // The haversine term, from 0 for equal points to 1 for opposite ones. The differences
            // are turned into radians first.
            const float s =
                std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(a.lat * VL_MesureUtils::kDeg2Rad) *
                                                              std::cos(b.lat * VL_MesureUtils::kDeg2Rad) *
                                                              std::sin(dLng / 2) * std::sin(dLng / 2);
            // atan2 of the two roots gives half the central angle, so twice that times the radius
            // is the distance. Equal points have s = 0 and add 0.
            total += 2 * VL_MesureUtils::kEarthRadius * std::atan2(std::sqrt(s), std::sqrt(1 - s));
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareHaversineLoop)->Arg(14999)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MedianFilterSimpleSort(benchmark::State& state) {
    auto pts = walk(static_cast<std::size_t>(state.range(0)));
    // The filter's result is dropped at the end of each iteration, so releasing it is timed as
    // well.
    for (auto _ : state)
        benchmark::DoNotOptimize(Vallora_trackfilteringTools::medianFilterSimpleSort(*pts, 5));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MedianFilterSimpleSort)->Arg(14999)->Arg(100000)->Unit(benchmark::kMillisecond);

// Baseline: a median of five by std::nth_element per coordinate, into plain floats.
void BM_MedianOfFiveNthElement(benchmark::State& state) {
    auto pts = walk(static_cast<std::size_t>(state.range(0)));
    // Three floats per point, in the order latitude, longitude, altitude. Allocated once outside
    // the loop, so the baseline times no allocation; the slots the loop does not reach stay 0.
    std::vector<float> out(pts->size() * 3);
    for (auto _ : state) {
        std::array<float, 5> lat{}, lng{}, alt{};
        // The window for i covers points i + 4 to i + 8, so 14,999 points give 14,987 windows.
        // Adding 12 to i, instead of taking it from the unsigned size, keeps a track shorter than
        // that from wrapping to a huge bound.
        for (std::size_t i = 0; i + 12 < pts->size(); ++i) {
            for (std::size_t k = 0; k < 5; ++k) {
                const VL_Location& p = *(*pts)[i + 4 + k];
                lat[k] = p.lat;
                lng[k] = p.lng;
                alt[k] = p.altitude;
            }
            // Puts the third smallest of five at index 2 without a full sort: {5, 1, 4, 2, 3}
            // gives 3. The arrays get reordered, which does no harm as they are refilled for the
            // next window.
            std::nth_element(lat.begin(), lat.begin() + 2, lat.end());
            std::nth_element(lng.begin(), lng.begin() + 2, lng.end());
            std::nth_element(alt.begin(), alt.begin() + 2, alt.end());
            out[3 * i] = lat[2];
            out[3 * i + 1] = lng[2];
            out[3 * i + 2] = alt[2];
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MedianOfFiveNthElement)->Arg(14999)->Arg(100000)->Unit(benchmark::kMillisecond);

// The recorder's calculator fed 36,000 fixes, one frame per fix, history jobs on a pool.
void BM_LiveCalculator36000Fixes(benchmark::State& state) {
    // 36,000 fixes at one a second are 10 hours.
    auto pts = walk(36000);
    for (auto _ : state) {
        vtest::SceneHarness h;
        plat::ThreadPool pool{2};
        auto* o = plat::SceneObject::create("Jobs");
        // The processor is handed the pool's address, so the pool has to live until the last step
        // of this iteration.
        o->addComponent<SorvinBackgroundJobsProcessor>()->setThreadPool(&pool);
        o->addComponent<SorvinBackgroundJobsCallbackCaller>();
        VL_UserTrackLiveStatsComputer live;
        for (const auto& p : *pts) {
            live.addPoint(p);
            h.step();
        }
        // Jobs may still be running after the last fix. They are finished first, then one more
        // frame gives their callbacks a turn before the distance is read.
        pool.waitIdle();
        h.step();
        benchmark::DoNotOptimize(live.getTotalDistance());
    }
    state.SetItemsProcessed(state.iterations() * 36000);
}
// One iteration already runs 36,000 frames, so more would add time and little information.
BENCHMARK(BM_LiveCalculator36000Fixes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
