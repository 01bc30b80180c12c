// The terrain work of one tile: decoding a 65 x 65 float TIFF and raising the ellipsoid grid by it
// (what a worker does per download), the bare grid, the skirt and the normals of the applied mesh
// (main thread) and the quarter cut that deeper tiles take from their parent at their creation.
#include "app/scenes/TileTemplates.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/terrain/KaltoElevationProcessor.h"
#include "engine/terrain/KaltoEllipsoid.h"
#include "engine/terrain/KaltoTileSkirt.h"
#include "engine/terrain/TIFFUtility.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/render/Mesh.h"
#include "tests/support/tiles/TileImages.h"

#include <benchmark/benchmark.h>

namespace {

const GoogleTile kTile(8513, 5862, 14);

KaltoElevationProcessor::GridWork tiffWork(bool deflate) {
    KaltoElevationProcessor::GridWork w;
    w.tile = kTile;
    w.n = 65;
    w.source = KaltoElevationProcessor::GridWork::Source::Tiff;
    w.bytes = vtest::encodeTerrainTiff(kTile, 65, {.deflate = deflate});
    return w;
}

// Arg: 0 uncompressed, 1 deflate.
void BM_TiffDecode(benchmark::State& state) {
    const KaltoElevationProcessor::GridWork w = tiffWork(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(TIFFUtility::processTiff(w.bytes, 65));
    state.SetLabel(state.range(0) ? "deflate" : "uncompressed");
}
BENCHMARK(BM_TiffDecode)->Arg(0)->Arg(1);

void BM_TiffDecodeAndMesh(benchmark::State& state) {
    const KaltoElevationProcessor::GridWork w = tiffWork(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(KaltoElevationProcessor::buildGrid(w));
    state.SetLabel(state.range(0) ? "deflate" : "uncompressed");
}
BENCHMARK(BM_TiffDecodeAndMesh)->Arg(0)->Arg(1);

void BM_BareGrid(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(KaltoEllipsoid::computeEllispoidVertices(kTile, 65, 1.f));
}
BENCHMARK(BM_BareGrid);

// The skirt of a raised 64 x 64 tile (520 vertices after its 4,225).
void BM_Skirt(benchmark::State& state) {
    const KaltoEllipsoid::Grid g = KaltoElevationProcessor::buildGrid(tiffWork(false));
    for (auto _ : state) {
        std::vector<plat::Vector3> v = g.vertices;
        std::vector<plat::Vector2> uv = g.uvs;
        benchmark::DoNotOptimize(KaltoTileSkirt::appendOnGlobe(v, uv, 64, g.southWestCorner, 1.0));
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_Skirt);

// Normals of a raised 64 x 64 tile with its skirt over the template's 8,192 + 512 triangles.
void BM_Normals(benchmark::State& state) {
    std::shared_ptr<plat::Mesh> mesh = vallora::tileGridMesh(64)->clone();
    KaltoEllipsoid::Grid g = KaltoElevationProcessor::buildGrid(tiffWork(false));
    KaltoTileSkirt::appendOnGlobe(g.vertices, g.uvs, 64, g.southWestCorner, 1.0);
    mesh->setVertices(g.vertices);
    for (auto _ : state) {
        mesh->recalculateNormals();
        benchmark::DoNotOptimize(mesh->normals().data());
    }
}
BENCHMARK(BM_Normals);

// Arg: r, the child's cells per side (its parent has 2r + 1 vertices per side).
void BM_ParentCut(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    const GoogleTile parent(kTile.x, kTile.y, kTile.z);
    const KaltoEllipsoid::Grid g = KaltoEllipsoid::computeEllispoidVertices(parent, 2 * r + 1, 1.f);
    std::vector<plat::Vector3> v;
    std::vector<plat::Vector2> uv;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KaltoElevationDisplay::cutFromParent(g.vertices, r, 1, 1, v, uv));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParentCut)->Arg(32)->Arg(16);

} // namespace

BENCHMARK_MAIN();
