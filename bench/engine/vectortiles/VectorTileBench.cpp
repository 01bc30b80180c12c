// The vector-tile reader on generated tiles of realistic size (a dozen layers, thousands of
// features), beside a bare protozero walk that decodes every geometry of the same tiles; the ratio
// of the two is the price of the reader's mapping, clipping, properties and checks.
#include "engine/tiles/GoogleTile.h"
#include "engine/vectortiles/VectorTileParser.h"
#include "tests/support/vectortiles/MvtBuilder.h"

#include <benchmark/benchmark.h>
#include <protozero/pbf_reader.hpp>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using vtest::mvt::Bytes;

const GoogleTile kTile(8508, 5843, 14);

const std::vector<Bytes>& tiles() {
    static const std::vector<Bytes> t = [] {
        std::vector<Bytes> out;
        for (std::uint32_t seed = 1; seed <= 4; ++seed)
            out.push_back(vtest::mvt::realisticTile(seed));
        return out;
    }();
    return t;
}

std::size_t totalBytes() {
    std::size_t n = 0;
    for (const Bytes& b : tiles())
        n += b.size();
    return n;
}

// What any reader must at least do: walk every layer and feature and decode every geometry's
// commands and coordinates.
std::int64_t bareWalk(const Bytes& tile) {
    std::int64_t sum = 0;
    protozero::pbf_reader t(reinterpret_cast<const char*>(tile.data()), tile.size());
    while (t.next(3)) {
        protozero::pbf_reader layer = t.get_message();
        while (layer.next(2)) {
            protozero::pbf_reader feature = layer.get_message();
            while (feature.next(4)) {
                auto g = feature.get_packed_uint32();
                std::int64_t x = 0, y = 0;
                for (auto it = g.begin(); it != g.end();) {
                    const std::uint32_t count = *it++ >> 3u;
                    for (std::uint32_t i = 0; i < count && it != g.end(); ++i) {
                        x += protozero::decode_zigzag32(*it++);
                        if (it == g.end()) break;
                        y += protozero::decode_zigzag32(*it++);
                        sum += x ^ y;
                    }
                }
            }
        }
    }
    return sum;
}

std::size_t parse(const Bytes& tile) {
    auto points = VectorTileParser::getPoints(tile, kTile);
    auto lines = VectorTileParser::getPolylines(tile, kTile);
    return (points ? points->size() : 0) + (lines ? lines->size() : 0);
}

void BM_ReaderPointsAndPolylines(benchmark::State& state) {
    std::size_t out = 0;
    for (auto _ : state)
        for (const Bytes& t : tiles())
            benchmark::DoNotOptimize(out += parse(t));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(totalBytes()));
    state.counters["tiles"] = static_cast<double>(tiles().size());
    state.counters["bytes_per_tile"] = static_cast<double>(totalBytes() / tiles().size());
}
BENCHMARK(BM_ReaderPointsAndPolylines)->Unit(benchmark::kMillisecond);

// Each half alone, to see where the time goes.
void BM_ReaderPointsOnly(benchmark::State& state) {
    for (auto _ : state)
        for (const Bytes& t : tiles())
            benchmark::DoNotOptimize(VectorTileParser::getPoints(t, kTile));
}
BENCHMARK(BM_ReaderPointsOnly)->Unit(benchmark::kMillisecond);

void BM_ReaderPolylinesOnly(benchmark::State& state) {
    for (auto _ : state)
        for (const Bytes& t : tiles())
            benchmark::DoNotOptimize(VectorTileParser::getPolylines(t, kTile));
}
BENCHMARK(BM_ReaderPolylinesOnly)->Unit(benchmark::kMillisecond);

void BM_BareProtozeroWalk(benchmark::State& state) {
    for (auto _ : state)
        for (const Bytes& t : tiles())
            benchmark::DoNotOptimize(bareWalk(t));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(totalBytes()));
}
BENCHMARK(BM_BareProtozeroWalk)->Unit(benchmark::kMillisecond);

// Both, alternately, on the same tiles: the reader's time over the bare walk's.
void BM_ReaderOverBareWalk(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    clock::duration reader{}, bare{};
    for (auto _ : state)
        for (const Bytes& t : tiles()) {
            const auto t0 = clock::now();
            benchmark::DoNotOptimize(parse(t));
            const auto t1 = clock::now();
            benchmark::DoNotOptimize(bareWalk(t));
            const auto t2 = clock::now();
            reader += t1 - t0;
            bare += t2 - t1;
        }
    state.counters["ratio"] =
        std::chrono::duration<double>(reader).count() / std::chrono::duration<double>(bare).count();
}
BENCHMARK(BM_ReaderOverBareWalk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
