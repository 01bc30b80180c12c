// The airspace layer's heavy paths, each beside the floor it cannot beat: converting a national-
// size OpenAir file (1,000 airspaces, 200,000 points) beside splitting the same text into lines
// and reading every number in it; building 1,000 volumes beside the bare double-precision
// reprojection of their vertices.
#include "app/VL_ExecuteNextFrameService.h"
#include "app/scenes/AirspaceLayer.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "layers/airspace/OpenAirToGeoJsonConverter.h"
#include "layers/airspace/VL_AirSpaceMeshGenerator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/text/NumberText.h"
#include "tests/support/SceneHarness.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace {

// The two counts multiply to the 200,000 points of the generated text. The benchmarks that walk
// that text report bytes rather than points, so changing either count alters the work per
// iteration but leaves their rates comparable with one another.
constexpr int kAirspaces = 1000;
constexpr int kPointsEach = 200;

// Airspaces on a grid over the Alps, each a 200-point ring of "DD:MM:SS N DDD:MM:SS E" points.
const std::string& nationalFile() {
    // The text is built once, on the first call, and shared by the benchmarks that read it. They
    // take their reference before the timing loop, so generating the text is never part of a
    // measurement.
    static const std::string text = [] {
        std::string t;
        // A DP line such as "DP 44:00:00 N 005:03:00 E" takes 26 bytes with its newline, so the
        // points need about 5.2 million bytes and the 8 MiB reserve also holds the headers without
        // reallocating.
        t.reserve(std::size_t{8} << 20);
        for (int a = 0; a < kAirspaces; ++a) {
            // Integer division gives the row and the remainder the column of a 40-wide grid: a =
            // 85 is row 2, column 5, so latitude 44.3 and longitude 5.75. Rings are 0.1 degrees
            // across on a 0.15 degree pitch, so neighbours never touch.
            const double lat0 = 44.0 + (a / 40) * 0.15, lng0 = 5.0 + (a % 40) * 0.15;
            t += fmt::format("AC {}\nAN AREA {}\nAL {}FT AMSL\nAH FL{}\n", "CDE"[a % 3], a, 1000 + a,
                             95 + a % 50);
            for (int i = 0; i < kPointsEach; ++i) {
                const double ang = 2 * 3.141592653589793 * i / kPointsEach;
                const double lat = lat0 + 0.05 * std::sin(ang), lng = lng0 + 0.05 * std::cos(ang);
                // Splits a decimal degree into whole degrees, minutes and seconds, dropping the
                // fraction of a second: 5.1234 gives 7.404 minutes, then 24.24 seconds, hence
                // "005:07:24". Truncation and the fixed N and E letters suit positive values only,
                // which the grid guarantees.
                auto dms = [](double v, int degDigits) {
                    const int d = static_cast<int>(v);
                    const double m = (v - d) * 60;
                    const int mi = static_cast<int>(m);
                    const int s = static_cast<int>((m - mi) * 60);
                    // The nested braces take degDigits as the width of the degrees, so latitudes
                    // get two digits and longitudes three, padded with zeros.
                    return fmt::format("{:0{}}:{:02}:{:02}", d, degDigits, mi, s);
                };
                t += "DP " + dms(lat, 2) + " N " + dms(lng, 3) + " E\n";
            }
        }
        return t;
    }();
    return text;
}

void BM_ConvertNationalFile(benchmark::State& state) {
    const std::string& text = nationalFile();
    const AirspaceConverter::OpenAirToGeoJsonConverter conv;
    for (auto _ : state)
        benchmark::DoNotOptimize(conv.ConvertString(text, false));
    // Bytes are counted on the same text in all three file benchmarks, so their throughputs can be
    // compared directly.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ConvertNationalFile)->Unit(benchmark::kMillisecond);

// The line reader alone, without the GeoJSON document and its text.
void BM_ParseNationalFile(benchmark::State& state) {
    const std::string& text = nationalFile();
    const AirspaceConverter::OpenAirToGeoJsonConverter conv;
    // Same text and same flag as BM_ConvertNationalFile, so the difference between the two times
    // is what follows the parse.
    for (auto _ : state)
        benchmark::DoNotOptimize(conv.ParseOpenAir(text, false));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseNationalFile)->Unit(benchmark::kMillisecond);

// The floor: every line found and every number in it read, nothing built.
void BM_SplitLinesAndReadNumbers(benchmark::State& state) {
    const std::string& text = nationalFile();
    for (auto _ : state) {
        double sum = 0;
        std::size_t lines = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            const char* eol = p;
            // Either line-ending character stops the scan, so a "\r\n" pair would count as two
            // lines. The generated text uses "\n" alone and ends with one, which leaves p exactly
            // at end after the last line.
            while (eol < end && *eol != '\n' && *eol != '\r')
                ++eol;
            ++lines;
            for (const char* q = p; q < eol;) {
                // Starting only on a digit means from_chars consumes at least one character, so q
                // always advances. Bounding it by eol keeps a number within its line. "44:03:00"
                // is read as three numbers, 44, 3 and 0, so a DP line yields six.
                if (*q >= '0' && *q <= '9') {
                    double v = 0;
                    auto r = std::from_chars(q, eol, v);
                    sum += v;
                    q = r.ptr;
                } else {
                    ++q;
                }
            }
            p = eol + 1;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_SplitLinesAndReadNumbers)->Unit(benchmark::kMillisecond);

constexpr int kVolumes = 1000;
constexpr int kRing = 37; // a converted circle

std::vector<std::string> volumeGeometries() {
    std::vector<std::string> out;
    for (int a = 0; a < kVolumes; ++a) {
        const double lat0 = 44.0 + (a / 40) * 0.15, lng0 = 5.0 + (a % 40) * 0.15;
        nlohmann::json ring = nlohmann::json::array();
        for (int i = 0; i < kRing; ++i) {
            // The modulo sends the last index, 36, back to angle 0, so the final point equals the
            // first and closes the ring. That leaves 36 distinct points, 10 degrees apart.
            const double ang = 2 * 3.141592653589793 * (i % (kRing - 1)) / (kRing - 1);
            // GeoJSON puts longitude before latitude, the reverse of the pairs in
            // BM_BareReprojection.
            ring.push_back({lng0 + 0.04 * std::cos(ang), lat0 + 0.04 * std::sin(ang)});
        }
        // The extra braces around ring add the list of rings that a Polygon's coordinates require;
        // here it holds one outline and no holes.
        out.push_back(nlohmann::json{{"type", "Polygon"}, {"coordinates", {ring}}}.dump());
    }
    return out;
}

void BM_Mesh1000Volumes(benchmark::State& state) {
    plat::setLogLevel(plat::LogLevel::Error);
    vtest::SceneHarness h;
    // Must come before the loop, which instantiates the generator's template by name.
    vallora::registerAirspaceTemplates();
    plat::SceneObject* globe = plat::SceneObject::create("Globe");
    globe->addComponent<KaltoTilePositionUpdater>();
    globe->addComponent<VL_ExecuteNextFrameService>();
    const auto geometries = volumeGeometries();
    for (auto _ : state) {
        std::vector<plat::Handle<plat::SceneObject>> pieces;
        for (const std::string& g : geometries) {
            plat::SceneObject* obj = h.world().instantiate(VL_AirSpaceMeshGenerator::kTemplateName);
            obj->getComponent<VL_AirSpaceMeshGenerator>()->loadAirspace(g, 2895.6f, 1000.f, nullptr, "bench",
                                                                        pieces);
        }
        // Removing the pieces and stepping the two frames after it stay outside the measured time.
        // The handles are checked first because an object may already be gone.
        state.PauseTiming();
        for (auto& p : pieces)
            if (p.get()) plat::destroy(p.get());
        h.step(2);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kVolumes);
}
BENCHMARK(BM_Mesh1000Volumes)->Unit(benchmark::kMillisecond);

// The floor: floor, ceiling and wall vertices of the same outlines raised onto the globe and made
// relative to their anchor, in double precision, and nothing else.
void BM_BareReprojection(benchmark::State& state) {
    std::vector<std::vector<std::array<double, 2>>> rings;
    for (int a = 0; a < kVolumes; ++a) {
        const double lat0 = 44.0 + (a / 40) * 0.15, lng0 = 5.0 + (a % 40) * 0.15;
        auto& r = rings.emplace_back();
        for (int i = 0; i < kRing; ++i) {
            const double ang = 2 * 3.141592653589793 * (i % (kRing - 1)) / (kRing - 1);
            r.push_back({lat0 + 0.04 * std::sin(ang), lng0 + 0.04 * std::cos(ang)});
        }
    }
    auto onGlobe = [](double lat, double lng, double alt) {
        // Altitude is added along the line from the origin through the surface point, not along
        // the ellipsoid's normal.
        const Vector3d p = KaltoCoordinatesConverter::geodeticLatLng2Cartesian(lat, lng);
        return p + glm::normalize(p) * alt;
    };
    // Four copies of a 37-point ring make 148 vertices. The buffer is reused for each volume, so
    // allocation is not measured.
    std::vector<plat::Vector3> out(4 * kRing);
    for (auto _ : state) {
        for (const auto& r : rings) {
            // The anchor is the ring's first point at the lower altitude, so out[0] becomes
            // exactly zero.
            const Vector3d anchor = onGlobe(r[0][0], r[0][1], 1000.0);
            std::size_t k = 0;
            // Each altitude appears twice, once for a cap and once for an edge of the wall. The
            // subtraction happens in double before narrowing: near 6,400,000 a float can only step
            // by 0.5, which would swamp fine detail.
            for (double alt : {1000.0, 2895.6, 1000.0, 2895.6})
                for (const auto& p : r)
                    out[k++] = plat::Vector3(onGlobe(p[0], p[1], alt) - anchor);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kVolumes);
}
BENCHMARK(BM_BareReprojection)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
