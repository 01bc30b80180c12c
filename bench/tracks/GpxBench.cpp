// Reading a GPX file of 100,000 track points into the reader model, beside a bare XML parse of the
// same bytes (the part of the time that the parser itself takes).
#include "tracks/Gpx.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <pugixml.hpp>

#include <string>

namespace {

const std::string& bigGpx() {
    // Built once on first use, so both benchmarks read the same bytes and neither times the
    // formatting.
    static const std::string text = [] {
        std::string s =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
            "<trk><name>Long day</name><trkseg>\n";
        // Point 3,661 gets the time 01:01:01. The hour wraps at 24 while the date stays, so point
        // 86,400 is back at 00:00:00. Six decimals are enough to keep the 1e-5 degree step.
        for (int i = 0; i < 100000; ++i)
            s += fmt::format("<trkpt lat=\"{:.6f}\" lon=\"{:.6f}\"><ele>{:.1f}</ele>"
                             "<time>2023-05-01T{:02}:{:02}:{:02}Z</time></trkpt>\n",
                             45.0 + i * 1e-5, 6.0 + i * 1e-5, 1000.0 + (i % 500), (i / 3600) % 24,
                             (i / 60) % 60, i % 60);
        s += "</trkseg></trk></gpx>\n";
        return s;
    }();
    return text;
}

void BM_GpxLoad100k(benchmark::State& state) {
    const std::string& text = bigGpx();
    for (auto _ : state) {
        auto gpx = Gpx::Load(std::string_view(text), "bench.gpx");
        benchmark::DoNotOptimize(gpx.ok());
    }
    // Throughput is in bytes of XML, the same measure as the bare parse, so the two rates can be
    // set side by side.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_GpxLoad100k)->Unit(benchmark::kMillisecond);

void BM_BarePugixmlParse100k(benchmark::State& state) {
    const std::string& text = bigGpx();
    for (auto _ : state) {
        // Created inside the loop, so building and freeing the tree are part of the time.
        pugi::xml_document doc;
        // load_buffer parses a private copy, so the shared text stays unchanged for the next
        // iteration.
        auto r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
        benchmark::DoNotOptimize(r.status);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_BarePugixmlParse100k)->Unit(benchmark::kMillisecond);

} // namespace
