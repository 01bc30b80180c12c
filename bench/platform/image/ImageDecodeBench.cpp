// Decoding one 256x256 imagery tile in each format the tile servers send.
#include "platform/image/ImageCodec.h"

#include <benchmark/benchmark.h>
#include <webp/encode.h>

#include <cmath>

namespace {

plat::Image tilePicture() {
    plat::Image img(256, 256, plat::PixelFormat::RGBA8);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Four bytes per pixel, so pixel x starts at byte 4x of its row.
            std::uint8_t* p = img.row(y) + x * 4;
            // 128 plus or minus 100 stays within 28 to 228, so the cast to a byte cannot wrap.
            p[0] = static_cast<std::uint8_t>(128 + 100 * std::sin(x * 0.05));
            p[1] = static_cast<std::uint8_t>(128 + 100 * std::cos(y * 0.07));
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
            p[3] = 255;
        }
    return img;
}

std::vector<std::uint8_t> webp(const plat::Image& img) {
    std::uint8_t* out = nullptr;
    // The stride is in bytes, hence width * 4. The encoder returns 0 on failure, which leaves the
    // vector below empty.
    std::size_t n = WebPEncodeRGBA(img.pixels.data(), img.width, img.height, img.width * 4, 80, &out);
    std::vector<std::uint8_t> b(out, out + n);
    // The buffer belongs to libwebp's allocator and must go back through WebPFree, after the bytes
    // are copied out.
    WebPFree(out);
    return b;
}

void decode(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    for (auto _ : state) {
        auto r = plat::decodeImage(bytes);
        if (!r.ok()) {
            // SkipWithError does not end the loop by itself, so the break is needed.
            state.SkipWithError(r.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(r->pixels.data());
    }
    // Counts decoded bytes, 256 x 256 x 4 = 262,144 per iteration, so the formats compare directly
    // whatever their compressed sizes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 256 * 256 * 4);
}

void BM_DecodeJpeg256(benchmark::State& state) {
    // Static, so the tile is encoded once even when the library calls this function several times.
    static const auto bytes = plat::encodeJpeg(tilePicture(), 85).value();
    decode(state, bytes);
}
void BM_DecodePng256(benchmark::State& state) {
    static const auto bytes = plat::encodePng(tilePicture()).value();
    decode(state, bytes);
}
void BM_DecodeWebp256(benchmark::State& state) {
    static const auto bytes = webp(tilePicture());
    decode(state, bytes);
}

BENCHMARK(BM_DecodeJpeg256);
BENCHMARK(BM_DecodePng256);
BENCHMARK(BM_DecodeWebp256);

} // namespace

BENCHMARK_MAIN();
