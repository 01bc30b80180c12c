// A track's point list (100,000 VL_Location) written to and read from its record file, beside
// writing and reading the same number of bytes raw: what the stored form costs over the disk.
#include "app/records/VL_LocationStoredForm.h"
#include "app/records/VL_SerializedFileWriter.h"
#include "platform/storage/Files.h"
#include "tests/support/TempDataFolder.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPoints = 100'000;
using ListWriter = VL_SerializedFileWriter<VL_LocationList>;

// The list is built once, on the first call, and every later call returns the same one, so all the
// benchmarks work on identical points.
const VL_LocationList& points() {
    static const VL_LocationList list = [] {
        VL_LocationList l;
        l.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const float f = static_cast<float>(i);
            // Each point differs a little from the one before: latitude climbs from 45 to about 46
            // and altitude from 1000 to about 2000 over the list. The ll suffix makes the time
            // product 64-bit; 99,999 * 10,000,000 would overflow an int.
            l.push_back(std::make_shared<VL_Location>(
                45.f + f * 1e-5f, 6.f + f * 1e-5f, 1000.f + f * 0.01f, 90.f, 3.f, 5.f,
                plat::DateTime(637'000'000'000'000'000 + i * 10'000'000ll, plat::DateTimeKind::Utc)));
        }
        return l;
    }();
    return list;
}

// The list in its stored form, made once. It is the input for decoding, the payload of the raw
// pair and the size behind every throughput figure, which is what makes the rates comparable.
const plat::Bytes& encoded() {
    static const plat::Bytes bytes = *ListWriter::ToBytes(&points());
    return bytes;
}

void BM_EncodePointList(benchmark::State& state) {
    for (auto _ : state) {
        auto bytes = ListWriter::ToBytes(&points());
        // Keeps the compiler from dropping the work because its result is otherwise unused.
        benchmark::DoNotOptimize(bytes);
    }
    // The rate counts stored bytes, not the size of the points in memory.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(encoded().size()));
}

void BM_DecodePointList(benchmark::State& state) {
    for (auto _ : state) {
        auto list = ListWriter::FromBytes(encoded(), "bench");
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(encoded().size()));
}

void BM_WritePointListFile(benchmark::State& state) {
    vtest::TempDataFolder folder;
    const auto path = folder.path() / "points";
    for (auto _ : state) {
        // Every pass writes to the same path, so from the second one on an existing file is
        // replaced. The figure covers encoding and writing together.
        if (!ListWriter::WriteSerializedDataFile(path, points())) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(encoded().size()));
}

void BM_ReadPointListFile(benchmark::State& state) {
    vtest::TempDataFolder folder;
    const auto path = folder.path() / "points";
    // Written once ahead of the loop so that only reading is timed. An error reported here makes
    // the loop run no passes at all.
    if (!ListWriter::WriteSerializedDataFile(path, points())) state.SkipWithError("write failed");
    for (auto _ : state) {
        // The same file is read over and over, so the system's file cache can serve it and the
        // figure need not show the speed of the disk itself.
        auto list = ListWriter::ReadSerializedDataFile(path);
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(encoded().size()));
}

// The same bytes with no stored form: the floor set by the disk and the atomic replacement.
void BM_WriteRawBytes(benchmark::State& state) {
    vtest::TempDataFolder folder;
    const auto path = folder.path() / "raw";
    for (auto _ : state) {
        if (!plat::writeFileAtomic(path, encoded())) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(encoded().size()));
}

// The counterpart to reading the point list: the same number of bytes, but nothing is decoded, so
// the gap between the two is the cost of decoding.
void BM_ReadRawBytes(benchmark::State& state) {
    vtest::TempDataFolder folder;
    const auto path = folder.path() / "raw";
    if (!plat::writeFileAtomic(path, encoded())) state.SkipWithError("write failed");
    for (auto _ : state) {
        auto bytes = plat::readFile(path);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(encoded().size()));
}

} // namespace

// All six share one time unit so that their rows can be compared directly.
BENCHMARK(BM_EncodePointList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePointList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePointListFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPointListFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRawBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRawBytes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
